#pragma once

#include "shell/ui/shell_icons.h"

#include <QString>

#include <functional>
#include <vector>

namespace veskar::shell {

// One main view of the home shell as the navigation shows it.
struct NavItem {
  QString id;
  QString label; // also the header title
  ShellIcon icon;
  ShellIcon selectedIcon;
};

// The four views in their order: exams, students, committees, account.
const std::vector<NavItem>& navItems();
// The item with `id`, or none.
const NavItem* navItemOf(const QString& id);

using NavigationTest = std::function<bool(const QString& id)>;
using NavigationAction = std::function<void(const QString& id)>;

// Width of the navigation rail for a window width: 72 below 1024, 90 from 1024 up to
// 1440, 108 above.
int railWidthFor(int windowWidth);
// Labels under the rail's icons from a window width of 1024 up.
bool railLabelsShownFor(int windowWidth);

} // namespace veskar::shell
