#pragma once

#include <QColor>
#include <QIcon>

namespace veskar::shell {

// Symbols of the start screen, the terms gate and the home shell, from the icon font.
// The "filled" forms mark the selected destination of the navigation.
enum class ShellIcon {
  graduationCap,
  clipboard,
  clipboardFilled,
  people,
  peopleFilled,
  gear,
  gearFilled,
  graduationCapFilled,
  privacyShield,
  gavel,
  verifiedShield,
  update,
  chevron, // onward: towards the end of the line (left in a right-to-left window)
  upArrow,
  moreVertical,
  folder,
  close,
};

QIcon shellIcon(ShellIcon icon, const QColor& color);

} // namespace veskar::shell
