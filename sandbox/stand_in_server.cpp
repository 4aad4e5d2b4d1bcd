/*
 * Runs a loopback HTTP or TLS server that answers each request with the handler registered for its
 * host, method and path, and records what it received. Handle fills the handler map and host list
 * under mutex_. Start builds the server: for TLS, a self-signed certificate naming every
 * registered host, saved as a PEM file. It then sends GET, POST, PUT and DELETE on any path to
 * Dispatch, binds a free port and runs the accept loop on listener_. RouteClient points this
 * process's HTTP settings at that port.
 */
#include "sandbox/stand_in_server.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <QFile>

#include <algorithm>
#include <chrono>

#include "net/http_settings.h"

namespace prunko::sandbox {
namespace {

// Cuts at the last colon, so "shop.test:8080" gives "shop.test"; a Host without a colon comes back
// unchanged.
std::string HostWithoutPort(const std::string& host) {
  const size_t colon = host.rfind(':');
  return colon == std::string::npos ? host : host.substr(0, colon);
}

// These let unique_ptr release OpenSSL objects with their own free functions, so each early return
// in MakeCertificate frees them.
struct X509Deleter {
  void operator()(X509* x) const { X509_free(x); }
};
struct KeyDeleter {
  void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};

}  // namespace

// Names compare case-insensitively and must match in length. The first match wins, and a missing
// header gives an empty string, the same as an empty value.
std::string RecordedRequest::Header(const std::string& name) const {
  for (const auto& [key, value] : headers) {
    if (std::equal(key.begin(), key.end(), name.begin(), name.end(),
                   [](char a, char b) { return std::tolower(a) == std::tolower(b); })) {
      return value;
    }
  }
  return {};
}

StandInServer::StandInServer(Scheme scheme) : scheme_(scheme) {}

StandInServer::~StandInServer() { Stop(); }

// A second registration of the same host, method and path replaces the first; hosts_ keeps each
// host once, in order of first registration.
void StandInServer::Handle(const std::string& host, const std::string& method, const std::string& path,
                           Handler handler) {
  std::lock_guard lock(mutex_);
  handlers_[{host, method, path}] = std::move(handler);
  if (std::find(hosts_.begin(), hosts_.end(), host) == hosts_.end()) hosts_.push_back(host);
}

// Runs under mutex_ from Start because it reads hosts_. Issuer equals subject, the cert is signed
// with its own P-256 key and marked CA:TRUE, so the client can trust it through the PEM file
// alone.
bool StandInServer::MakeCertificate() {
  std::unique_ptr<EVP_PKEY, KeyDeleter> key(EVP_EC_gen("P-256"));
  std::unique_ptr<X509, X509Deleter> cert(X509_new());
  if (!key || !cert) return false;
  X509* x = cert.get();
  X509_set_version(x, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(x), static_cast<long>(std::random_device{}() & 0x7FFFFFFF));
  X509_gmtime_adj(X509_getm_notBefore(x), -3600);
  X509_gmtime_adj(X509_getm_notAfter(x), 60L * 60 * 24 * 30);
  X509_set_pubkey(x, key.get());
  X509_NAME* name = X509_get_subject_name(x);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("Pradelunko sandbox"),
                             -1, -1, 0);
  X509_set_issuer_name(x, name);
  // Each host becomes a DNS name, so a "*.example.test" host becomes a wildcard entry.
  std::string names = "DNS:localhost,IP:127.0.0.1";
  for (const std::string& host : hosts_) names += ",DNS:" + host;
  X509V3_CTX ctx;
  X509V3_set_ctx(&ctx, x, x, nullptr, nullptr, 0);
  for (const auto& [nid, value] : {std::pair{NID_subject_alt_name, names}, std::pair{NID_basic_constraints,
                                                                                     std::string("critical,CA:TRUE")}}) {
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
    if (!ext) return false;
    X509_add_ext(x, ext, -1);
    X509_EXTENSION_free(ext);
  }
  if (X509_sign(x, key.get(), EVP_sha256()) == 0) return false;

  // The client trusts the certificate through a file.
  BIO* bio = BIO_new(BIO_s_mem());
  PEM_write_bio_X509(bio, x);
  char* pem = nullptr;
  // pem points into the BIO's memory, so the BIO is freed only after the file write.
  const long size = BIO_get_mem_data(bio, &pem);
  cert_path_ = cert_dir_.filePath("sandbox-ca.pem");
  QFile file(cert_path_);
  const bool saved = file.open(QIODevice::WriteOnly) && file.write(pem, size) == size;
  BIO_free(bio);
  if (!saved) return false;
  server_ = std::make_unique<httplib::SSLServer>(x, key.get());
  return true;
}

bool StandInServer::Start() {
  if (server_) return false;
  // Rearms the event Stop set, so Silent handlers wait again after a restart.
  stopping_.Reset();
  if (scheme_ == Scheme::kHttps) {
    std::lock_guard lock(mutex_);
    if (!MakeCertificate()) return false;
  } else {
    server_ = std::make_unique<httplib::Server>();
  }
  if (!server_->is_valid()) return false;
  // A browser keeps its connections open; a stop waits for them to time out.
  server_->set_keep_alive_timeout(1);
  // Only these four methods have a route; ".*" takes every path and Dispatch does the matching.
  const auto dispatch = [this](const httplib::Request& req, httplib::Response& res) { Dispatch(req, res); };
  server_->Get(".*", dispatch);
  server_->Post(".*", dispatch);
  server_->Put(".*", dispatch);
  server_->Delete(".*", dispatch);
  port_ = server_->bind_to_any_port("127.0.0.1");
  if (port_ <= 0) return false;
  // The thread uses server_, which Stop resets only after joining it.
  listener_ = std::thread([this] { server_->listen_after_bind(); });
  // A stop before the accept loop runs would be missed and leave it running.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Polls every millisecond for at most ten seconds; false if the loop never reported running.
  while (!server_->is_running() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return server_->is_running();
}

// The event is set first so handlers blocked in Silent return. The join precedes the reset because
// the listener uses server_. With no server and no thread, only the event is set.
void StandInServer::Stop() {
  stopping_.Set();
  if (server_) server_->stop();
  if (listener_.joinable()) listener_.join();
  server_.reset();
}

std::string StandInServer::BaseUrl(const std::string& host) const {
  return (scheme_ == Scheme::kHttps ? "https://" : "http://") + host + ":" + std::to_string(port_);
}

// Adds one connect_to entry per exact host to the current settings. RouteClientHost never sets the
// CA file, so TLS trust comes from this call.
void StandInServer::RouteClient() const {
  HttpSettings settings = CurrentHttpSettings();
  std::lock_guard lock(mutex_);
  for (const std::string& host : hosts_) {
    if (host.front() == '*') continue;  // named one by one with RouteClientHost
    settings.connect_to.insert(QString::fromStdString(host), QStringLiteral("127.0.0.1:%1").arg(port_));
  }
  if (scheme_ == Scheme::kHttps) settings.ca_file = cert_path_;
  SetHttpSettings(settings);
}

void StandInServer::RouteClientHost(const std::string& host) const {
  HttpSettings settings = CurrentHttpSettings();
  settings.connect_to.insert(QString::fromStdString(host), QStringLiteral("127.0.0.1:%1").arg(port_));
  SetHttpSettings(settings);
}

std::vector<std::string> StandInServer::hosts() const {
  std::lock_guard lock(mutex_);
  return hosts_;
}

std::vector<RecordedRequest> StandInServer::Requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

void StandInServer::ClearRequests() {
  std::lock_guard lock(mutex_);
  requests_.clear();
}

// The request is recorded even when nothing answers it. The handler is copied under the lock and
// run after it, so a handler may call methods that take mutex_.
void StandInServer::Dispatch(const httplib::Request& request, httplib::Response& response) {
  RecordedRequest seen{request.method, HostWithoutPort(request.get_header_value("Host")), request.path,
                       request.target, request.body, request.headers};
  Handler handler;
  {
    std::lock_guard lock(mutex_);
    auto it = handlers_.find({seen.host, seen.method, seen.path});
    // "*.example.test" serves every name below example.test.
    for (size_t dot = seen.host.find('.'); it == handlers_.end() && dot != std::string::npos;
         dot = seen.host.find('.', dot + 1)) {
      // For "a.b.example.test" this tries "*.b.example.test", then "*.example.test", then
      // "*.test".
      it = handlers_.find({"*" + seen.host.substr(dot), seen.method, seen.path});
    }
    // "/a/*" serves every path below /a/.
    for (size_t slash = seen.path.rfind('/'); it == handlers_.end() && slash != std::string::npos;
         slash = slash == 0 ? std::string::npos : seen.path.rfind('/', slash - 1)) {
      it = handlers_.find({seen.host, seen.method, seen.path.substr(0, slash) + "/*"});
    }
    if (it != handlers_.end()) handler = it->second;
    if (keep_requests_) requests_.push_back(std::move(seen));
  }
  if (!handler) {
    response.status = 404;
    response.set_content("no stand-in for this address", "text/plain");
    return;
  }
  handler(request, response);
}

Handler Reply(int status, std::string body, std::string content_type) {
  return [=](const httplib::Request&, httplib::Response& res) {
    res.status = status;
    res.set_content(body, content_type);
  };
}

Handler RedirectTo(std::string location, int status) {
  return [=](const httplib::Request&, httplib::Response& res) {
    res.status = status;
    res.set_header("Location", location);
    res.set_content("moved", "text/html");
  };
}

// The inner handler runs first; the headers go into a multimap, so each Set-Cookie stays a
// separate header.
Handler WithCookies(std::vector<std::string> set_cookie_values, Handler inner) {
  return [=](const httplib::Request& req, httplib::Response& res) {
    inner(req, res);
    for (const std::string& value : set_cookie_values) res.headers.emplace("Set-Cookie", value);
  };
}

// The counter sits in a shared_ptr because the provider is copied; each request gets its own. Each
// provider call writes one piece, and a failed write ends the reply.
Handler InPieces(std::vector<std::string> pieces, std::function<void()> between) {
  return [=](const httplib::Request&, httplib::Response& res) {
    auto next = std::make_shared<size_t>(0);
    res.set_chunked_content_provider("application/octet-stream", [=](size_t, httplib::DataSink& sink) {
      if (*next >= pieces.size()) {
        sink.done();
        return true;
      }
      if (*next > 0 && between) between();
      const std::string& piece = pieces[(*next)++];
      return sink.write(piece.data(), piece.size());
    });
  };
}

// Holds a reference to server, so the handler must not outlive it; it replies 503 once the
// stopping event is set or the wait ends.
Handler Silent(StandInServer& server) {
  return [&server](const httplib::Request&, httplib::Response& res) {
    server.stopping().WaitRealFor(60000);
    res.status = 503;
  };
}

}  // namespace prunko::sandbox
