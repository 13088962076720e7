#pragma once

#include <QFrame>

#include <functional>
#include <optional>

class QPushButton;
class QVBoxLayout;

namespace veskar::kit {

class AppDialogRoute;

// A question with a cancelling and a confirming button (objectNames
// "confirmDialogTitle", "confirmDialogMessage", "confirmDialogCancel", "confirmDialogConfirm").
class ConfirmDialog : public QFrame {
  Q_OBJECT
public:
  static inline const QString kDestructiveHint = QStringLiteral("إجراء لا يمكن التراجع عنه");

  ConfirmDialog(const QString& title, const QString& message, const QString& cancelLabel,
                const QString& confirmLabel, bool isDestructive, std::function<void(bool)> onChoice,
                QWidget* parent = nullptr);

  // Completes with true (confirm), false (cancel) or none (dismissed outside or by back).
  static AppDialogRoute* show(QWidget* context, const QString& title, const QString& message,
                              std::function<void(std::optional<bool>)> onResult,
                              const QString& cancelLabel = QStringLiteral("إلغاء"),
                              const QString& confirmLabel = QStringLiteral("حذف"), bool isDestructive = true);

  // Puts `detail` under the message, above the buttons.
  void addDetail(QWidget* detail);

  QPushButton* cancelButton() const { return cancel_; }
  QPushButton* confirmButton() const { return confirm_; }

private:
  QVBoxLayout* column_;
  QPushButton* cancel_;
  QPushButton* confirm_;
};

// Asks whether to leave with unsaved changes: true leaves, false (or a dismissal) stays.
AppDialogRoute* confirmDiscardChanges(QWidget* context, std::function<void(bool)> onResult);

} // namespace veskar::kit
