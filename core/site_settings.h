#pragma once

#include <QString>

#include "core/app_config.h"

namespace prunko {

// The summary site's settings as the site panel shows and changes them.

// What the site uses as its PID: the WeChat default PID, else the QQ one.
QString SitePidText(const AppConfig& config);
inline constexpr char16_t kNoDefaultPid[] = u"您还未设置默认PID";

// "一键添加到文案": the line pointing to the site (CR, twelve hyphens, CR,
// the invitation and the address) appended to each template that does not
// hold the address yet.
void AddSiteToTemplates(AppConfig& config, const QString& site_url);

}  // namespace prunko
