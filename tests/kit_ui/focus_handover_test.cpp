// A view made anew hands the keys to the same control of the new view.
#include "kit/ui/focus_handover.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <vector>

#include <gtest/gtest.h>

namespace veskar::kit {
namespace {

// A host with a button before its view (the one Qt would hand the keys to as the old
// view goes) and a view of a name field and "next" and "back" buttons, made anew on
// demand the way a screen rebuilds for another paper or step.
struct Host {
  QWidget window;
  QPushButton* before = new QPushButton("before", &window);
  QWidget* host = new QWidget(&window);
  QPointer<QWidget> view;

  Host() {
    auto* outer = new QVBoxLayout(&window);
    outer->addWidget(before);
    outer->addWidget(host);
    new QVBoxLayout(host);
    view = make(true, true);
    host->layout()->addWidget(view);
    window.show();
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
  }
  static QWidget* make(bool withBack, bool nextEnabled) {
    auto* v = new QWidget;
    auto* column = new QVBoxLayout(v);
    auto* field = new QLineEdit(QStringLiteral("الصف الأول"), v);
    field->setObjectName("name");
    column->addWidget(field);
    if (withBack) {
      auto* back = new QPushButton("back", v);
      back->setObjectName("back");
      column->addWidget(back);
    }
    auto* next = new QPushButton("next", v);
    next->setObjectName("next");
    next->setEnabled(nextEnabled);
    column->addWidget(next);
    return v;
  }
  // The old view goes (hidden at once, deleted later), the new one comes; returns what
  // took the keys.
  QWidget* rebuild(bool withBack, bool nextEnabled, const QStringList& instead = {}) {
    FocusHandover keys(view, host);
    QWidget* fresh = make(withBack, nextEnabled);
    view->hide();
    view->deleteLater();
    host->layout()->addWidget(fresh);
    fresh->show();
    view = fresh;
    return keys.to(fresh, instead);
  }
  QWidget* control(const char* name) const { return view->findChild<QWidget*>(name); }
};

TEST(FocusHandover, TheKeysGoToTheSameControlOfTheNewView) {
  struct Case {
    const char* name;
    const char* focus; // in the old view; none: the button before it
    bool withBack, nextEnabled;
    QStringList instead;
    const char* keys; // after: a control of the new view, "host" or "before"
  };
  const std::vector<Case> cases = {
      {"the same button", "next", true, true, {}, "next"},
      {"disabled there: the host keeps them", "next", true, false, {}, "host"},
      {"gone: a stand-in", "back", false, true, {"next"}, "next"},
      {"gone and no stand-in", "back", false, true, {}, "host"},
      {"a disabled stand-in is passed over", "back", false, false, {"next", "name"}, "name"},
      {"the keys elsewhere stay there", nullptr, true, true, {}, "before"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Host h;
    QWidget* start = c.focus ? h.control(c.focus) : h.before;
    start->setFocus(Qt::TabFocusReason);
    // Every widget the keys pass through on the way.
    std::vector<QPointer<QWidget>> passed;
    const auto watch = QObject::connect(qApp, &QApplication::focusChanged,
                                        [&](QWidget*, QWidget* now) { passed.emplace_back(now); });
    h.rebuild(c.withBack, c.nextEnabled, c.instead);
    QObject::disconnect(watch);
    QWidget* expected = std::string(c.keys) == "host"     ? h.host
                        : std::string(c.keys) == "before" ? h.before
                                                          : h.control(c.keys);
    EXPECT_EQ(h.window.focusWidget(), expected)
        << (h.window.focusWidget() ? h.window.focusWidget()->objectName().toStdString() : "none");
    if (c.focus) {
      for (const QPointer<QWidget>& w : passed)
        EXPECT_NE(w.data(), h.before) << "the keys never run to the button before the view";
    }
  }
}

TEST(FocusHandover, AFieldGoesOnWhereTheTypingWas) {
  Host h;
  auto* field = static_cast<QLineEdit*>(h.control("name"));
  field->setFocus(Qt::TabFocusReason);
  field->setCursorPosition(3);
  h.rebuild(true, true);
  auto* again = static_cast<QLineEdit*>(h.control("name"));
  ASSERT_EQ(h.window.focusWidget(), again);
  EXPECT_EQ(again->cursorPosition(), 3);
  QTest::keyClick(again, Qt::Key_X);
  EXPECT_EQ(again->text(), QStringLiteral("الصxف الأول"));
}

} // namespace
} // namespace veskar::kit
