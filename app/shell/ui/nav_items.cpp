#include "shell/ui/nav_items.h"

namespace veskar::shell {

const std::vector<NavItem>& navItems() {
  static const std::vector<NavItem> items = {
      {"exams", "الاختبارات", ShellIcon::clipboard, ShellIcon::clipboardFilled},
      {"students", "الطلاب", ShellIcon::graduationCap, ShellIcon::graduationCapFilled},
      {"committees", "اللجان", ShellIcon::people, ShellIcon::peopleFilled},
      {"account", "الإعدادات", ShellIcon::gear, ShellIcon::gearFilled},
  };
  return items;
}

const NavItem* navItemOf(const QString& id) {
  for (const NavItem& item : navItems()) {
    if (item.id == id) return &item;
  }
  return nullptr;
}

int railWidthFor(int windowWidth) {
  if (windowWidth < 1024) return 72;
  if (windowWidth <= 1440) return 90;
  return 108;
}

bool railLabelsShownFor(int windowWidth) {
  return windowWidth >= 1024;
}

} // namespace veskar::shell
