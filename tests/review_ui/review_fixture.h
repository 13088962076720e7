#pragma once

#include "review/ui/student_picker_list.h"
#include "shell_ui/kit_fixture.h"
#include "support/wait.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QTest>
#include <QTextLayout>
#include <QVariantAnimation>

#include <gtest/gtest.h>

namespace veskar::review::testing {

// Writes a screenshot when VESKAR_SCREENS_DIR is set.
inline void saveScreen(const QImage& image, const QString& name) {
  ASSERT_FALSE(image.isNull());
  const QByteArray dir = qgetenv("VESKAR_SCREENS_DIR");
  if (dir.isEmpty()) return;
  QDir().mkpath(QString::fromLocal8Bit(dir));
  ASSERT_TRUE(image.save(QDir(QString::fromLocal8Bit(dir)).filePath(name)));
}

// Every running finite animation under `root` jumped to its end, then the pending events run.
inline void settle(QWidget* root) {
  for (int round = 0; round < 3; ++round) {
    for (auto* animation : root->findChildren<QVariantAnimation*>()) {
      if (animation->state() == QAbstractAnimation::Running && animation->loopCount() > 0)
        animation->setCurrentTime(animation->duration());
    }
    QApplication::processEvents();
  }
}

// Whether `first` is drawn left of `second` when `text` is laid out on one line in
// `direction`, as a label or a button draws it.
inline bool drawnLeftOf(const QString& text, const QFont& font, Qt::LayoutDirection direction, QChar first,
                        QChar second) {
  if (!text.contains(first) || !text.contains(second)) return false;
  QTextLayout layout(text, font);
  QTextOption option;
  option.setTextDirection(direction);
  layout.setTextOption(option);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  line.setLineWidth(1000);
  layout.endLayout();
  const auto left = [&](QChar c) {
    const int at = static_cast<int>(text.indexOf(c));
    return std::min(line.cursorToX(at), line.cursorToX(at + 1));
  };
  return left(first) < left(second);
}

// Types `text` into `w` one key at a time, as a keyboard of any layout sends it.
inline void typeText(QWidget* w, const QString& text) {
  for (const QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &release);
  }
}

inline QImage shot(QWidget* root) {
  settle(root);
  return root->grab().toImage();
}

// Texts of the visible labels under `root`.
inline QStringList visibleTexts(QWidget* root) {
  QStringList texts;
  for (auto* label : root->findChildren<QLabel*>()) {
    if (label->isVisibleTo(root) && !label->text().isEmpty()) texts << label->text();
  }
  return texts;
}

// The visible button under `root` whose text is `text`, or null.
inline QAbstractButton* buttonWithText(QWidget* root, const QString& text) {
  for (auto* button : root->findChildren<QAbstractButton*>()) {
    if (button->isVisible() && button->text() == text) return button;
  }
  return nullptr;
}

// The student picker's list open under `root`, or null.
inline StudentPickerList* pickerList(QWidget* root) {
  for (auto* list : root->findChildren<StudentPickerList*>())
    if (list->isVisible()) return list;
  return nullptr;
}

// Clicks the picker's row of the student `id`, brought into view first; false when the
// picker does not list that student.
inline bool clickPickerStudent(QWidget* root, const QString& id) {
  StudentPickerList* list = pickerList(root);
  const int row = list ? list->rows()->rowOfStudent(id) : -1;
  if (row < 0) return false;
  const QModelIndex index = list->rows()->index(row);
  list->scrollTo(index);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
  return true;
}

class ReviewTest : public shell::testing::KitTest {
protected:
  void useTheme(bool dark) {
    kit::installAppTheme(dark ? kit::AppTheme::darkTheme() : kit::AppTheme::lightTheme());
  }
  template <typename T>
  T* find(const QString& name) const {
    return window_->findChild<T*>(name);
  }
  QWidget* window() const { return window_.get(); }
};

} // namespace veskar::review::testing
