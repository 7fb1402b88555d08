// The real curl against a loopback HTTPS stand-in for the geocoder, with a certificate made per run.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <cstdlib>
#include <thread>

#include "support.hpp"

namespace {

// Turns each %XX into the byte with that hex value and copies everything else. A % with fewer than
// two characters after it is copied as is. A '+' stays a '+', so a plus in the query must arrive
// as %2B.
std::string percentDecode(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// Answers one request: a feature named after the decoded "q", carrying the raw request target.
class PhotonStandIn {
 public:
  // Loads the certificate and key, then binds a listener on loopback to port 0 so the kernel picks
  // a free port, which getsockname reads back. The serving thread starts only if every step
  // succeeded.
  PhotonStandIn(const std::string& cert, const std::string& key) {
    ctx_ = SSL_CTX_new(TLS_server_method());
    ok_ = ctx_ && SSL_CTX_use_certificate_file(ctx_, cert.c_str(), SSL_FILETYPE_PEM) == 1 &&
          SSL_CTX_use_PrivateKey_file(ctx_, key.c_str(), SSL_FILETYPE_PEM) == 1;
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ok_ = ok_ && bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
          listen(listener_, 4) == 0 && getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    port_ = ntohs(address.sin_port);
    if (ok_) thread_ = std::thread([this] { serveOne(); });
  }
  // The thread is joined before the listener is closed and the context freed, because serveOne
  // uses both.
  ~PhotonStandIn() {
    shutdown(listener_, SHUT_RDWR);
    if (thread_.joinable()) thread_.join();
    close(listener_);
    SSL_CTX_free(ctx_);
  }
  bool ok() const { return ok_; }
  int port() const { return port_; }
  // The request as received; waits until the server thread has answered and ended, so the
  // request is read only after that thread's last write to it.
  const std::string& request() {
    if (thread_.joinable()) thread_.join();
    return request_;
  }

 private:
  // Reads until the blank line that ends the headers. The target is taken from offset 4, which
  // assumes a GET, up to the next space, and q runs up to the next &. For example, "GET
  // /api/?q=a&limit=8 HTTP/1.1" gives target "/api/?q=a&limit=8" and query "a".
  void serveOne() {
    int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) return;
    SSL* ssl = SSL_new(ctx_);
    SSL_set_fd(ssl, connection);
    if (SSL_accept(ssl) == 1) {
      char buffer[4096];
      while (request_.find("\r\n\r\n") == std::string::npos) {
        int n = SSL_read(ssl, buffer, sizeof buffer);
        if (n <= 0) break;
        request_.append(buffer, static_cast<std::size_t>(n));
      }
      std::string target = request_.substr(4, request_.find(' ', 4) - 4);
      std::size_t q = target.find("?q=") + 3;
      std::string query = percentDecode(target.substr(q, target.find('&', q) - q));
      // The raw target is sent back in the street property, so the test can compare the exact
      // encoding curl sent.
      std::string body = answerOf({pointFeature(10, 53.5, {{"name", query}, {"street", target}})});
      // Content-Length together with Connection: close tells the client where the body ends.
      std::string response = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                             std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
      SSL_write(ssl, response.data(), static_cast<int>(response.size()));
      SSL_shutdown(ssl);
    }
    SSL_free(ssl);
    close(connection);
  }

  SSL_CTX* ctx_ = nullptr;
  int listener_ = -1;
  int port_ = 0;
  bool ok_ = false;
  std::thread thread_;
  std::string request_;
};

}  // namespace

TEST(LoopbackGeocoder, RealCurlCarriesAQueryWithAmpersandPlusAndUmlaut) {
  if (access("/usr/bin/curl", X_OK) != 0 || access("/usr/bin/openssl", X_OK) != 0) GTEST_SKIP() << "curl or openssl missing";
  TempDir dir;
  std::string make = "/usr/bin/openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1 -subj /CN=127.0.0.1"
                     " -addext subjectAltName=IP:127.0.0.1 -keyout " + (dir / "key.pem") + " -out " + (dir / "cert.pem") +
                     " >/dev/null 2>&1";
  ASSERT_EQ(std::system(make.c_str()), 0);
  PhotonStandIn server(dir / "cert.pem", dir / "key.pem");
  ASSERT_TRUE(server.ok());
  ScopedEnv bundle("CURL_CA_BUNDLE", dir / "cert.pem");

  AppHarness h;
  const_cast<OTEnvironment&>(h.app->environment()).curlPath = "/usr/bin/curl";
  const_cast<OTEnvironment&>(h.app->environment()).geocoderBase = "https://127.0.0.1:" + std::to_string(server.port()) + "/api/";
  // The surrounding spaces are trimmed. The target shows each space, &, + and the two UTF-8 bytes
  // of ü percent-encoded, so the decoded q comes back unchanged as the result name.
  h.app->setQueryText("  Bahnhof A&B + C ü  ");
  h.app->search();
  ASSERT_TRUE(h.loop.runUntil([&] { return !h.app->searching(); }));
  ASSERT_FALSE(h.app->statusIsError()) << h.app->statusText();
  ASSERT_EQ(h.app->results().size(), 1u);
  EXPECT_EQ(h.app->results()[0].name, "Bahnhof A&B + C ü");
  EXPECT_EQ(h.app->results()[0].feature["properties"]["street"], "/api/?q=Bahnhof%20A%26B%20%2B%20C%20%C3%BC&limit=8&lang=de");
  EXPECT_NE(server.request().find("\r\nAccept: application/json\r\n"), std::string::npos);
  EXPECT_NE(server.request().find("\r\nUser-Agent: Orbiterra-Ortsimport/0.5\r\n"), std::string::npos);
}
