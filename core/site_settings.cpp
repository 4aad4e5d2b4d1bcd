/*
 * Derives the site panel's values from the configuration: the PID it shows, and the templates with
 * the site's line added.
 */
#include "core/site_settings.h"

namespace prunko {

QString SitePidText(const AppConfig& config) {
  if (!config.wx_default_pid.isEmpty()) return config.wx_default_pid;
  if (!config.qq_default_pid.isEmpty()) return config.qq_default_pid;
  return QString::fromUtf16(kNoDefaultPid);
}

void AddSiteToTemplates(AppConfig& config, const QString& site_url) {
  const QString suffix = QStringLiteral("\r------------\r更多精选优惠券请访问：") + site_url;
  for (QString* text : {&config.wx_template, &config.qq_template}) {
    // The contains check lets a second click leave unchanged any template that already names the
    // address.
    if (!text->contains(site_url)) *text += suffix;
  }
}

}  // namespace prunko
