#pragma once

#include "core/services/process_exit.h"

#include <QString>

class QWidget;

namespace veskar::kit {
class AppDialogRoute;
}

namespace veskar::settings {

// A dialog that only its button closes: no tap outside, no Escape or back action; its
// one button ("restartButton") ends the program with code 0 and starts nothing: the user
// starts it again. After a restore the button carries a restart icon; after a wipe a green check
// ("restartDialogMark") stands above the title, both centred, the text runs at line height
// 1.6 and the button carries a power icon.
class RestartDialog {
public:
  enum class Kind { restore, wipe };
  static kit::AppDialogRoute* show(QWidget* context, const QString& title, const QString& text,
                                   const QString& buttonLabel, Kind kind = Kind::restore,
                                   veskar::ExitFunction exit = veskar::exitProcess);
};

} // namespace veskar::settings
