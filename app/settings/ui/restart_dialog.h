#pragma once

#include "core/services/process_exit.h"

#include <QString>

class QWidget;

namespace veskar::shell {
class AppDialogRoute;
}

namespace veskar::settings {

// A dialog that only a restart closes: no tap outside, no Escape or back action; its
// one button ("restartButton") ends the program with code 0 and starts it again.
class RestartDialog {
public:
  static shell::AppDialogRoute* show(QWidget* context, const QString& title, const QString& text,
                                     const QString& buttonLabel,
                                     shell::ExitFunction exit = shell::restartProcess);
};

} // namespace veskar::settings
