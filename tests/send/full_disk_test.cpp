// Every file the program keeps writing, when the disk is full: the file
// before stays whole, nothing half written is left, each kind of failure is
// logged once, and every save succeeds again once there is room.

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <csignal>

#include "core/app_config.h"
#include "core/app_paths.h"
#include "core/config_file.h"
#include "core/log_file.h"
#include "core/log_sink.h"
#include "goods/goods_json.h"
#include "goods/goods_manager.h"
#include "net/http_client.h"
#include "sandbox/stand_in_server.h"
#include "send/send_history.h"
#include "support/fake_clock.h"
#include "support/process_state.h"
#include "support/sample_goods.h"
#include "support/temp_home.h"
#include "support/test_support.h"

namespace prunko {
namespace {

// No file of the process may grow past `bytes` (RLIMIT_FSIZE), as a disk
// with that little room left would allow; a write past it fails (EFBIG)
// instead of ending the process (SIGXFSZ).
class ScopedFileSizeLimit {
 public:
  // The old limit is saved so the destructor can restore it. Only the soft limit changes; the hard
  // limit stays as it was, and setrlimit fails if bytes is above it.
  explicit ScopedFileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &before_);
    old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = before_;
    limit.rlim_cur = bytes;
    EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  }
  // The limit is restored before the old handler comes back, so no write past the limit can meet a
  // SIGXFSZ that would end the process.
  ~ScopedFileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &before_);
    std::signal(SIGXFSZ, old_handler_);
  }
  // Not copyable, because two copies would each restore the limit and the handler.
  ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
  ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

 private:
  rlimit before_{};
  void (*old_handler_)(int) = nullptr;
};

class FullDisk : public ::testing::Test {
 protected:
  // Besides the log writer, SetUp serves a kPictureBytes picture of 'p' bytes, routes the client's
  // requests to the local server, and creates the temp folder for downloads to land in.
  void SetUp() override {
    InstallLogFileWriter(Paths().log_dir);
    server_.Handle("img.velmorind.test", "GET", "/big.jpg",
                   sandbox::Reply(200, std::string(kPictureBytes, 'p'), "image/jpeg"));
    ASSERT_TRUE(server_.Start());
    server_.RouteClient();
    QDir().mkpath(Paths().temp_dir);
  }
  // An empty path uninstalls the log writer again.
  void TearDown() override { InstallLogFileWriter(QString()); }

  // Returns empty unless there is exactly one output_*.txt. The name is appended directly, so
  // log_dir must end with a separator.
  QString OutputLogFile() const {
    const QStringList names = QDir(Paths().log_dir).entryList({QStringLiteral("output_*.txt")}, QDir::Files);
    return names.size() == 1 ? Paths().log_dir + names[0] : QString();
  }
  // Counts occurrences in the in-memory log, which keeps lines even when the file cannot be
  // written.
  static int Times(const QString& text) { return static_cast<int>(AppLog().Text().count(text)); }
  bool DownloadPicture() {
    return HttpClient().Download(10, QStringLiteral("http://img.velmorind.test/big.jpg"), picture_, {}, {});
  }

  static constexpr size_t kPictureBytes = 8192;
  test::ScopedProcessState state_;
  test::TempHome home_;
  FakeClock clock_;  // the log's pauses between a worker's lines
  ScopedClock use_clock_{clock_};
  sandbox::StandInServer server_;
  // The download's target, inside the temp folder whose file list is checked below.
  const QString picture_ = home_.File("prunko_temp/big.jpg");
};

TEST_F(FullDisk, EverySaveKeepsTheFileBeforeLogsOnceAndSucceedsOnceThereIsRoom) {
  // Each file as it was last saved with room to spare.
  GoodsManager goods;
  goods.LoadPool();
  // Twenty goods make the pool file large enough for the size check below.
  for (const GoodsItem& g : test::SampleGoods(20)) goods.AddGoods(g, false, false, false);
  ASSERT_TRUE(goods.SavePool());
  AppConfig config = CurrentConfig();
  config.username = QStringLiteral("13800138000");
  // 300 characters make the config file large enough for the size check below.
  config.tkl_text = QString(300, u'券');
  ASSERT_TRUE(SaveAccount(config) && SaveGeneralSettings(config) && SaveTemplates(config));
  SendHistory history;
  history.LoadHistory(1);
  for (qint64 id = 560000000000; id < 560000000100; ++id) history.AddToHistory(id);
  for (int i = 0; i < 50; ++i) LogPrint(u"第%d行：准备好了", i);
  const QString pool_file = Paths().cached_dir + "goods_source_list.txt";
  const QString history_file = SendHistoryFile(history.days()[0].date);
  // The last content saved of each of the four files. While the disk is full, each must stay byte
  // for byte the same.
  const QMap<QString, QByteArray> before{{pool_file, test::ReadAll(pool_file)},
                                         {config.config_path, test::ReadAll(config.config_path)},
                                         {history_file, test::ReadAll(history_file)},
                                         {OutputLogFile(), test::ReadAll(OutputLogFile())}};
  // Starting at the picture size means the download must also exceed the limit. With files of
  // 3000, 5000, 6000 and 9000 bytes, the smallest is 3000 and the limit becomes 2999.
  qsizetype smallest = kPictureBytes;
  for (const QByteArray& bytes : before) smallest = std::min(smallest, bytes.size());
  // Keeps the limit at 1000 bytes or more.
  ASSERT_GT(smallest, 1000);

  {
    // One byte below the smallest file, so every rewrite of these four files, all at least as
    // large as before, goes past the limit.
    ScopedFileSizeLimit full(static_cast<rlim_t>(smallest - 1));
    goods.AddGoods(test::SampleGoods(1, 570000000000).front(), false, false, false);
    config.username = QStringLiteral("13900139000");
    // Three rounds show that each kind of failure is logged once, not once per attempt.
    for (int attempt = 0; attempt < 3; ++attempt) {
      EXPECT_FALSE(goods.SavePool());
      EXPECT_FALSE(SaveAccount(config));
      history.AddToHistory(570000000000 + attempt);
      EXPECT_FALSE(DownloadPicture());
      LogPrint(u"磁盘满时的第%d行", attempt);
    }
    for (auto file = before.begin(); file != before.end(); ++file) {
      EXPECT_EQ(test::ReadAll(file.key()), file.value()) << file.key().toStdString();
    }
    EXPECT_EQ(QDir(Paths().temp_dir).entryList(QDir::Files), QStringList());  // no picture cut short
    // A failed save must not leave a *.damaged-* copy behind in the cache folder.
    EXPECT_EQ(QDir(Paths().cached_dir).entryList({QStringLiteral("*.damaged-*")}, QDir::Files), QStringList());
    for (const char* failed : {"商品库保存失败", "配置文件保存失败", "发群历史记录保存失败", "下载的图片或文件保存失败",
                               "日志文件写入失败"}) {
      EXPECT_EQ(Times(QString::fromUtf8(failed)), 1) << failed;
    }
    EXPECT_TRUE(AppLog().Text().contains(QStringLiteral("磁盘满时的第2行")));  // the window keeps the lines
  }

  // Room again: everything saves, and says so once.
  EXPECT_TRUE(goods.SavePool());
  // 21 goods: the item added while the disk was full was kept in memory and saved now.
  EXPECT_EQ(GoodsListFromJson(test::ReadAll(pool_file)).value_or(QList<GoodsItem>()).size(), 21);
  EXPECT_TRUE(SaveAccount(config));
  AppConfig reread = CurrentConfig();
  ASSERT_TRUE(LoadConfig(reread));
  EXPECT_EQ(reread.username, QStringLiteral("13900139000"));
  history.AddToHistory(570000000099);
  // The three ids added while the disk was full were kept and are written together with the new
  // one.
  EXPECT_TRUE(test::ReadAll(history_file).endsWith("570000000000|570000000001|570000000002|570000000099|"));
  EXPECT_TRUE(DownloadPicture());
  EXPECT_EQ(QFileInfo(picture_).size(), static_cast<qint64>(kPictureBytes));
  LogPrint(u"又有空间了");
  EXPECT_TRUE(QString::fromUtf8(test::ReadAll(OutputLogFile())).contains(QStringLiteral("又有空间了")));
  // Each recovery is logged once, even though each failure was logged before it.
  for (const char* back : {"商品库又能正常保存了", "配置文件又能正常保存了", "发群历史记录又能正常保存了",
                           "下载的图片或文件又能正常保存了", "日志文件又能正常写入了"}) {
    EXPECT_EQ(Times(QString::fromUtf8(back)), 1) << back;
  }
}

}  // namespace
}  // namespace prunko
