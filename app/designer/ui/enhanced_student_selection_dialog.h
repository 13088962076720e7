#pragma once

#include "designer/services/student_selection_model.h"

#include <QFrame>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace veskar::kit {
class AppDialogRoute;
class SearchField;
class TagChip;
} // namespace veskar::kit

namespace veskar::designer {

class FolderPicker;
class StudentListModel;

// The students to print for: by the school structure or by committee, with a search,
// the home-study filter and the export folder. Two forms: a dialog from 800 pixels
// of window width, a bottom sheet below; resizing the window across that width while
// it is open changes the form and keeps everything chosen and typed.
class EnhancedStudentSelectionDialog : public QFrame {
  Q_OBJECT
public:
  using Done = std::function<void(std::optional<StudentSelectionResult>)>;
  struct Options {
    std::shared_ptr<StudentSelectionSource> source; // the application's when empty
    StudentSelectionModel::Executor executor;       // a later turn of the event loop when empty
    std::shared_ptr<FolderPicker> folders;          // the system dialog when empty
  };

  // Opens over `context`; `done` gets the result, or none when cancelled. Gives the
  // route of the form it opens in (a change of form later opens another).
  static kit::AppDialogRoute* show(QWidget* context, const std::string& schoolId,
                                   const std::string& defaultExportPath,
                                   const std::optional<std::string>& scopeNodeId, Done done,
                                   Options options = {});

  EnhancedStudentSelectionDialog(StudentSelectionModel::Inputs inputs, Options options, bool sheet,
                                 std::function<void(std::optional<StudentSelectionResult>)> close,
                                 QWidget* parent = nullptr);
  // The same over a model already loaded (the other form's), which it takes over.
  EnhancedStudentSelectionDialog(StudentSelectionModel* model, Options options, bool sheet,
                                 std::function<void(std::optional<StudentSelectionResult>)> close,
                                 QWidget* parent = nullptr);

  StudentSelectionModel* model() const { return model_; }
  QListView* list() const { return list_; }
  QPushButton* exportButton() const { return export_; }
  QString listMessage() const;
  bool hasHeightForWidth() const override { return false; }
  bool isSheet() const { return sheet_; }

  // The body's size in the dialog form for a window of that height.
  static QSize dialogBodySize(int windowHeight);
  // In the dialog form, gives the body its height for a window of that height (the sheet
  // form's body takes the sheet's free height instead).
  void fitBodyToWindow(int windowHeight);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void build();
  void buildFilters(QVBoxLayout* column);
  void buildSearch(QVBoxLayout* column);
  void buildFolder(QVBoxLayout* column);
  void buildSelectionBar(QVBoxLayout* column);
  void buildList(QVBoxLayout* column);
  void refresh();
  void refreshTiers();
  void sizeTierFields();
  void refreshCommittees();
  void pickDirectory();
  void submit();

  StudentSelectionModel* model_;
  Options options_;
  bool sheet_;
  std::function<void(std::optional<StudentSelectionResult>)> close_;
  StudentListModel* listModel_;
  bool syncing_ = false;

  QToolButton* academicMode_;
  QToolButton* committeeMode_;
  QWidget* tiersBox_;
  std::vector<QWidget*> tierBoxes_;
  std::vector<QComboBox*> tierCombos_;
  QWidget* committeeBox_;
  QComboBox* committeeCombo_;
  QWidget* noCommittees_;
  QWidget* searchRow_;
  kit::SearchField* search_;
  QToolButton* external_;
  QLineEdit* folder_;
  QWidget* selectionBar_;
  kit::TagChip* count_;
  QWidget* body_;
  QStackedWidget* states_;
  QLabel* errorText_;
  QLabel* emptyText_;
  QLabel* noMatchText_;
  QListView* list_;
  QPushButton* export_;
};

} // namespace veskar::designer
