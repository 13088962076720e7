#pragma once

#include "model/school/org_structure.h"
#include "students/org_structure_rules.h"

#include <QFrame>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class QHBoxLayout;

namespace veskar::kit {
class CrossFade;
}

namespace veskar::students {

// A row of tier names as chips joined by arrows; the last (where students go) stands out.
class TierChain : public QWidget {
  Q_OBJECT
public:
  TierChain(const std::vector<QString>& names, bool compact, QWidget* parent = nullptr);
};

// "الشكل النهائي لمنشأتك" over the chain of names.
class PreviewCard : public QFrame {
  Q_OBJECT
public:
  explicit PreviewCard(const std::vector<QString>& names, QWidget* parent = nullptr);
};

// The three-step wizard choosing how the school is organised: template, tiers, number
// label. It edits a working copy and hands a structure to `onConfirm` on every press of
// "حفظ الهيكل"; it stores nothing. With `hasData` the tier count is locked.
class OrgStructureSetup : public QWidget {
  Q_OBJECT
public:
  enum class SetupStep { type, tiers, number };
  static constexpr int kNarrowWidth = 520;
  // The step's content cross-fades into the next one's over this time.
  static constexpr int kStepFadeMs = 220;

  OrgStructureSetup(const model::OrgStructure& initial,
                    std::function<void(const model::OrgStructure&)> onConfirm, bool hasData,
                    QWidget* parent = nullptr);

  SetupStep step() const { return step_; }
  const StructureDraft& draft() const { return draft_; }
  std::vector<QString> liveNames() const { return liveNames_; }
  bool isNarrow() const;

  void selectTemplate(model::OrgTemplate t);
  void addTier();
  void removeTier(int index);
  void goTo(SetupStep step);
  void confirm();
  bool dirty() const;

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  void syncControllers();
  void refreshLiveNames();
  void rebuild();
  QStringList standInsFor(const QString& name) const;
  QWidget* buildStepStrip(bool compact);
  QWidget* buildHint();
  QWidget* buildStep();
  QWidget* buildTypeStep();
  QWidget* buildTiersStep();
  QWidget* buildNumberStep();
  QWidget* buildNavigation();

  model::OrgStructure initial_;
  std::function<void(const model::OrgStructure&)> onConfirm_;
  bool hasData_;
  StructureDraft draft_;
  std::vector<QString> typed_;
  QString label_;
  std::vector<QString> liveNames_;
  SetupStep step_ = SetupStep::type;
  bool narrow_ = false;
  bool fade_ = false;
  QVBoxLayout* column_;
  QWidget* body_ = nullptr;
  // Where the step's content scrolls, and the cross-fade running over it.
  QPointer<QWidget> stepArea_;
  QPointer<kit::CrossFade> crossFade_;
};

} // namespace veskar::students
