/*
 * Sends GET and POST requests, follows redirects and downloads files through CurlTransfer, logging
 * each step to the request log directory. Request first walks the URL's redirect chain with
 * QueryLocation to record the final location. It then performs the real transfer, caps the body in
 * memory and converts headers, cookies and body to the ANSI code page. Download streams the body
 * into a side file that is renamed into place only when complete. Each transfer carries the header
 * lines that HeaderLines builds.
 */
#include "net/http_client.h"

#include <QDir>
#include <QFile>

#include <filesystem>
#include <system_error>

#include "core/app_paths.h"
#include "core/clock.h"
#include "core/format.h"
#include "core/text_convert.h"
#include "core/write_failures.h"
#include "net/curl_transfer.h"
#include "net/request_log.h"
#include "net/url_split.h"

namespace prunko {

// Sent as the User-Agent header of every request, redirect probe and download.
const char HttpClient::kUserAgent[] =
    "Mozilla/5.0 (Windows NT 6.3; WOW64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/50.0.2661.102 "
    "Safari/537.36";

namespace {

// The request headers, in this order, with no space after the colon but in
// Content-Type (as the services have always seen them).
QList<QByteArray> HeaderLines(const QString& referer, const QString& cookie) {
  QList<QByteArray> lines{"Content-Type: application/x-www-form-urlencoded", "Accept:*/*",
                          QByteArray("User-Agent:") + HttpClient::kUserAgent};
  // Referer and Cookie are added only when non-empty, and they go out in the ANSI code page.
  if (!referer.isEmpty()) lines.append("Referer:" + WideToAnsi(referer));
  if (!cookie.isEmpty()) lines.append("Cookie:" + WideToAnsi(cookie));
  return lines;
}

// "a=1; Path=/" gives "a=1;": the first non-empty piece, or the whole value.
QByteArray CookiePairs(const QList<QByteArray>& set_cookie_values) {
  QByteArray pairs;
  for (const QByteArray& value : set_cookie_values) {
    QByteArray first = value;
    // A value ";b=2" gives "b=2;". An empty value gives ";", since splitting it yields only an
    // empty piece.
    for (const QByteArray& piece : value.split(';')) {
      if (!piece.isEmpty()) {
        first = piece;
        break;
      }
    }
    // The Latin-1 header bytes become wide text and then ANSI, and every pair ends in ';'.
    pairs += WideToAnsi(QString::fromLatin1(first)) + ';';
  }
  return pairs;
}

}  // namespace

HttpClient::HttpClient() : HttpClient(Paths().log_dir) {}

HttpClient::HttpClient(const QString& log_dir) : log_dir_(log_dir) {
  if (!log_dir_.isEmpty()) QDir().mkpath(log_dir_);
}

void HttpClient::Log(QStringView message) const { WriteRequestLog(log_dir_, message); }

bool HttpClient::Get(const QString& url, const QString& referer, const QString& cookie, HttpResponse& response) {
  return Request(url, nullptr, referer, cookie, response);
}

bool HttpClient::Post(const QString& url, const QString& body, const QString& referer, const QString& cookie,
                      HttpResponse& response) {
  return Request(url, &body, referer, cookie, response);
}

void HttpClient::ProbeRedirects(const QString& url, const QString& referer, HttpResponse& response) {
  QString current = url;
  QString probe_referer = referer;
  // At most kRedirectProbes hops. The loop stops on a failed query, an empty target or a target
  // equal to the current URL. final_location keeps the last target found, or is left untouched
  // when the first query fails.
  for (int i = 0; i < kRedirectProbes; ++i) {
    QString target;
    if (!QueryLocation(current, probe_referer, target) || target.isEmpty() || target == current) break;
    // Each hop sends the previous URL as its referer.
    probe_referer = current;
    response.final_location = WideToAnsi(target);
    current = target;
  }
}

bool HttpClient::Request(const QString& url, const QString* body, const QString& referer,
                         const QString& cookie, HttpResponse& response) {
  const std::optional<SplitUrlResult> split = SplitUrl(url);
  if (!split) return false;
  const bool post = body != nullptr;
  try {
    // Reset before anything else, so a failed transfer leaves status 0. error_text and set_cookies
    // are appended to, not reset, across calls that share one response.
    response.status_code = 0;
    Log(FormatString(u"Http:%s %s\n", split->host, split->path));
    // The probe is built from the split scheme, host and path, and it finishes before the real
    // transfer starts.
    ProbeRedirects(QString::fromLatin1(split->https ? "https://" : "http://") + split->host + split->path, referer,
                   response);
    Log(u"准备InternetOpen");
    Log(u"准备InternetConnect");
    Log(u"准备HttpOpenRequest");

    CurlTransfer transfer(*split, HeaderLines(referer, cookie));
    // An empty body posts nothing; any other text goes to the ANSI code page and then to UTF-8
    // before sending.
    if (post) transfer.SetPost(body->isEmpty() ? QByteArray() : AnsiToUtf8(WideToAnsi(*body)));
    QByteArray received;
    transfer.on_headers = [&] {
      Log(u"ThreadHttpSendRequest 完成");
      Log(u"准备HttpQueryInfo");
      Log(u"准备InternetReadFile");
      return true;
    };
    transfer.on_body = [&](const char* data, size_t size) {
      // Reading stops after the piece that passes the cut; the buffer's
      // bound holds whatever size a piece has.
      const qsizetype room = kBodyBufferBytes - 1 - received.size();
      received.append(data, qMin(static_cast<qsizetype>(size), room));
      return received.size() <= kBodyCutBytes;
    };

    Log(u"准备ThreadSendRequest");
    const CurlTransfer::Outcome outcome = transfer.Perform();
    if (outcome != CurlTransfer::Outcome::kComplete) {
      // A send timeout adds its own error text ahead of the error code that every failure gets.
      if (outcome == CurlTransfer::Outcome::kSendTimedOut) {
        response.error_text += "ThreadHttpSendRequest error. ErrCode=[connect timeout]";
        Log(u"ThreadHttpSendRequest 超时");
      }
      Log(u"ThreadHttpSendRequest 完成");
      Log(u"ThreadHttpSendRequest error");
      response.error_text += WideToAnsi(FormatString(u"ThreadHttpSendRequest error. ErrCode=[%u]", transfer.error_code()));
      return false;
    }

    response.status_code = transfer.status_code();
    response.raw_headers = WideToAnsi(QString::fromLatin1(transfer.header_block()));
    response.set_cookies += CookiePairs(transfer.set_cookie_values());
    Log(u"本次Http请求完成");
    // The body is cut at its first NUL byte, if any. body_text is that UTF-8 body converted to the
    // ANSI code page.
    const qsizetype nul = received.indexOf('\0');
    response.body_raw = nul < 0 ? received : received.left(nul);
    response.body_text = Utf8ToAnsi(response.body_raw);
    return true;
  } catch (...) {
    Log(post ? u"Post请求时发生异常" : u"Get请求时发生异常");
    return false;
  }
}

bool HttpClient::QueryLocation(const QString& url, const QString& referer, QString& location) {
  const std::optional<SplitUrlResult> split = SplitUrl(url);
  if (!split) return false;
  try {
    CurlTransfer transfer(*split, HeaderLines(referer, QString()));
    // Redirects are not followed, so what is read is the first response's Location header.
    transfer.SetFollowRedirects(false);
    transfer.on_headers = [] { return false; };  // the body is not needed
    const CurlTransfer::Outcome outcome = transfer.Perform();
    if (outcome == CurlTransfer::Outcome::kSendTimedOut) Log(u"QueryLocation-ThreadHttpSendRequest 超时");
    if (outcome != CurlTransfer::Outcome::kComplete || transfer.location().isEmpty()) return false;
    const QString target = QString::fromLatin1(transfer.location());
    if (target.contains(u"http://") || target.contains(u"https://")) {
      location = target;
    } else {
      location = split->host + split->path;
    }
    return true;
  } catch (...) {
    Log(u"QueryLocation时发生异常");
    return false;
  }
}

bool HttpClient::Download(int timeout_seconds, const QString& url, const QString& local_path, const QString& referer,
                          const QString& cookie) {
  const std::optional<SplitUrlResult> split = SplitUrl(url);
  if (!split) return false;
  CurlTransfer transfer(*split, HeaderLines(referer, cookie));
  // Written beside the file and renamed once complete: a transfer cut short,
  // a full disk or a kill never leaves what a later look would take for the
  // download.
  const QString part_path = local_path + QStringLiteral(".part");
  QFile file(part_path);
  bool file_failed = false;
  bool too_slow = false;
  qint64 started_ms = 0;
  // The side file is opened only when headers arrive, truncating any earlier .part file, and the
  // time limit counts from that moment.
  transfer.on_headers = [&] {
    // Unbuffered: each piece is on disk as soon as it arrived.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
      file_failed = true;
      return false;
    }
    started_ms = CurrentClock().TickCount();
    return true;
  };
  transfer.on_body = [&](const char* data, size_t size) {
    if (file.write(data, static_cast<qint64>(size)) != static_cast<qint64>(size)) {
      file_failed = true;
      return false;
    }
    // Checked after each written piece. A timeout_seconds of zero or less means no limit, and a
    // value of 30 allows 30000 ms after the headers.
    if (timeout_seconds > 0 && CurrentClock().TickCount() - started_ms > qint64{timeout_seconds} * 1000) {
      too_slow = true;
      return false;
    }
    return true;
  };
  const CurlTransfer::Outcome outcome = transfer.Perform();
  if (outcome == CurlTransfer::Outcome::kSendTimedOut) Log(u"Download-ThreadHttpSendRequest 超时");
  const bool opened = file.isOpen();
  file.close();
  // An unopened file means the headers never came or opening failed, so no complete file exists.
  if (outcome != CurlTransfer::Outcome::kComplete || file_failed || too_slow || !opened) {
    QFile::remove(part_path);
    // Only a write or open failure is reported to NoteWrite; a network failure or a timeout just
    // removes the side file.
    if (file_failed) NoteWrite(WrittenFile::kDownload, false, local_path);
    return false;
  }
  std::error_code error;
  // The rename reports through error instead of throwing. When it fails, the side file is removed
  // and false is returned.
  std::filesystem::rename(std::filesystem::path(part_path.toStdU16String()),
                          std::filesystem::path(local_path.toStdU16String()), error);
  if (error) QFile::remove(part_path);
  NoteWrite(WrittenFile::kDownload, !error, local_path);
  return !error;
}

}  // namespace prunko
