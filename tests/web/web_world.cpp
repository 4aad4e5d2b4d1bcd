#include "web_world.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>

#include <gtest/gtest.h>

#include "net/endpoints.h"
#include "net/http_settings.h"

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

void WebWorld::Reset() {
  the_stand_ins->RouteClient();
  the_stand_ins->alimama().SetMisbehaviour(sandbox::AlimamaStandIn::Misbehaviour::kNone);
  the_profile->profile()->cookieStore()->deleteAllCookies();
}

}  // namespace prunko::test
