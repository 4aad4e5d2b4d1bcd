#include "web_world.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QSignalSpy>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "net/endpoints.h"
#include "net/http_settings.h"
#include "support/widget_helpers.h"

namespace prunko::test {
namespace {

// A profile folder of this process's own. WebEngine goes on writing a
// profile's storage for a while after the profile ends, so no run removes
// its own folder; a later one removes those over ten minutes old.
QString FreshProfileFolder() {
  const QDir parent(QDir::temp().filePath(QStringLiteral("prunko_web_tests")));
  for (const QFileInfo& old : parent.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    if (old.lastModified().secsTo(QDateTime::currentDateTime()) > 600) QDir(old.filePath()).removeRecursively();
  }
  return parent.filePath(QString::number(QCoreApplication::applicationPid()));
}

sandbox::StandIns* the_stand_ins = nullptr;
BrowserProfile* the_profile = nullptr;

class WebEnvironment final : public ::testing::Environment {
 public:
  void SetUp() override {
    the_stand_ins = new sandbox::StandIns;
    ASSERT_TRUE(the_stand_ins->Start());
    // The profile is made with the client routed, as the program makes it
    // with the sandbox's endpoints.
    the_stand_ins->RouteClient();
    the_profile = new BrowserProfile(FreshProfileFolder());
  }
  void TearDown() override {
    delete the_profile;
    delete the_stand_ins;
    SetHttpSettings({});
    SetEndpoints(DefaultEndpoints());
  }
};

const auto* const registered = ::testing::AddGlobalTestEnvironment(new WebEnvironment);

}  // namespace

sandbox::StandIns& WebWorld::stand_ins() { return *the_stand_ins; }

BrowserProfile& WebWorld::profile() { return *the_profile; }

QUrl NextDocument(CWebBrowserUI& browser) {
  QSignalSpy loaded(&browser, &CWebBrowserUI::DocumentComplete);
  EXPECT_TRUE(loaded.wait(30000)) << "no document completed";
  return loaded.isEmpty() ? QUrl() : loaded.takeFirst().at(0).toUrl();
}

void WaitForPagePainted(CWebBrowserUI& browser) {
  // Two animation frames: the page has handed the engine a frame, which
  // the engine needs to route a click to it.
  browser.page()->runJavaScript(QStringLiteral(
      "window.prunkoFramed = false;"
      "requestAnimationFrame(function () { requestAnimationFrame(function () { window.prunkoFramed = true; }); });"));
  EXPECT_TRUE(PumpUntil([&browser] {
    // The answer may come after this check gave up: it writes to a shared slot.
    const auto framed = std::make_shared<std::optional<bool>>();
    browser.page()->runJavaScript(QStringLiteral("window.prunkoFramed === true"),
                                  [framed](const QVariant& value) { *framed = value.toBool(); });
    PumpUntil([&framed] { return framed->has_value(); }, std::chrono::seconds(5));
    return framed->value_or(false);
  })) << "the page drew no frame";
  if (QGuiApplication::platformName() == u"offscreen") return;
  PumpUntil([&browser] {
    const QImage page = browser.grab().toImage();
    for (int y = 0; y < page.height(); y += 4) {
      for (int x = 0; x < page.width(); x += 4) {
        if (page.pixel(x, y) != page.pixel(0, 0)) return true;
      }
    }
    return false;
  });
}

void WebWorld::Reset() {
  the_stand_ins->RouteClient();
  the_stand_ins->alimama().SetMisbehaviour(sandbox::AlimamaStandIn::Misbehaviour::kNone);
  the_profile->profile()->cookieStore()->deleteAllCookies();
}

}  // namespace prunko::test
