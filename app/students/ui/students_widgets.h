#pragma once

#include <QIcon>
#include <QStringList>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace veskar::kit {
class AppDialogRoute;
}

namespace veskar::students {

// Holds one view and asks for `width` (the view's own height), so that a dialog made
// around it opens at that width while a compact window may still make it narrower.
class PreferredWidth : public QWidget {
  Q_OBJECT
public:
  PreferredWidth(int width, QWidget* content, QWidget* parent = nullptr);
  QSize sizeHint() const override;

private:
  int width_;
};

// A caption over a text field with a leading symbol (caption objectName: the field's
// objectName + "Label").
QWidget* labelledField(const QString& caption, QLineEdit* field, const QIcon& icon);

// The heading of a dialog: its title at the start and a close button ("إغلاق") at the end.
QWidget* dialogHeader(const QString& title, const QString& titleName, std::function<void()> onClose,
                      QPushButton** closeButton = nullptr);

// A push button of the kit's text, outlined or raised kind.
QPushButton* textButton(const QString& label, const QString& objectName, QWidget* parent = nullptr);
QPushButton* outlinedButton(const QString& label, const QString& objectName, QWidget* parent = nullptr);
QPushButton* raisedButton(const QString& label, const QString& objectName, QWidget* parent = nullptr);

// A dialog titled `prompt` whose content, 420 wide, lists `paths` one row each with a
// cancel button under them: a click on a row closes it and hands `chosen` the row's index.
kit::AppDialogRoute* showLeafPicker(QWidget* context, const QString& prompt, const QStringList& paths,
                                    std::function<void(int)> chosen);

// A label that wraps, aligned to the start side.
QLabel* wrappedLabel(const QString& text, const QString& objectName, QWidget* parent = nullptr);

} // namespace veskar::students
