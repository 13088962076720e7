#pragma once

#include "settings/services/update/update_service.h"

#include <QFile>
#include <QObject>

#include <functional>
#include <vector>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

namespace veskar::settings {

class SignedUpdateService;

// One download of an installer: up to four attempts, each resuming the partial file
// with "Range" (and "If-Range" once a validator is known), each through its own
// client, waiting 2, 4 and 6 s between them. Ends through the service.
class InstallerDownload : public QObject {
  Q_OBJECT
public:
  InstallerDownload(SignedUpdateService& service, UpdateInfo info, QString finalPath,
                    std::function<bool()> isCancelled, UpdateService::Progress onProgress);
  ~InstallerDownload() override;

  void start();
  void addWaiter(std::function<void(DownloadResult)> done) { waiters_.push_back(std::move(done)); }
  std::vector<std::function<void(DownloadResult)>> takeWaiters() { return std::move(waiters_); }
  QString expectedDigest() const { return *info_.sha256; }

private:
  void startAttempt();
  void onHeaders();
  void onData();
  void onFinished();
  void failAttempt(const QString& message);
  void refuseTooLarge();
  void end(const DownloadResult& result);
  void dropAttempt();
  bool cancelled() const { return isCancelled_ && isCancelled_(); }

  SignedUpdateService& service_;
  UpdateInfo info_;
  QString finalPath_, partPath_;
  std::function<bool()> isCancelled_;
  UpdateService::Progress onProgress_;
  std::vector<std::function<void(DownloadResult)>> waiters_;

  int attempt_ = 0;
  QByteArray validator_;
  QNetworkAccessManager* client_ = nullptr;
  QNetworkReply* reply_ = nullptr;
  QTimer* silence_ = nullptr;
  QFile file_;
  bool headersSeen_ = false;
  bool timedOut_ = false;
  bool ended_ = false;
  long long offset_ = 0, received_ = 0, total_ = -1;
  long long limit_ = 0; // the most bytes the installer may have
};

} // namespace veskar::settings
