// The HTTP session against real servers on loopback, correct and faulty.
#include <gtest/gtest.h>
#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <poll.h>
#include <sched.h>
#include <sys/mount.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "platform/linux/CurlHttpSession.h"
#include "platform/memory/ScriptedHttpSession.h"
#include "tests/platform/Signal.h"
#include "tests/support/Contains.h"
#include "tests/support/RawServer.h"
#include "tests/support/TemporaryFolder.h"

namespace quillon {
namespace {

using namespace std::chrono_literals;
using test::contains;
using Outcome = std::expected<HttpResponse, TransportError>;
using ErrorKind = TransportError::Kind;
using test::RawServer;

// A completion's result; checks that it was called once.
class Answer {
 public:
  HttpSession::Completion completion() {
    return [state = state_](Outcome outcome) {
      EXPECT_EQ(state->calls.fetch_add(1), 0) << "completed twice";
      state->promise.set_value(std::move(outcome));
    };
  }
  Outcome wait(std::chrono::seconds appearDelay = 30s) {
    auto future = state_->promise.get_future();
    if (future.wait_for(appearDelay) == std::future_status::ready) return future.get();
    ADD_FAILURE() << "never completed";
    return std::unexpected(TransportError{ErrorKind::unreachable, "never completed"});
  }
  bool isComplete() const { return state_->calls > 0; }

 private:
  struct State {
    std::promise<Outcome> promise;
    std::atomic<int> calls = 0;
  };
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

HttpRequest getting(std::string url, HttpHeaders headers = {}) {
  return {.url = std::move(url), .method = "GET", .headers = std::move(headers), .body = {}};
}

// A server on loopback.
class Serving {
 public:
  explicit Serving(httplib::Server& server) : server_(server), port_(server.bind_to_any_port("127.0.0.1")) {
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::yield();
  }
  Serving(const Serving&) = delete;
  Serving& operator=(const Serving&) = delete;
  ~Serving() {
    server_.stop();
    thread_.join();
  }
  std::string at(const std::string& path) const { return ":" + std::to_string(port_) + path; }

 private:
  httplib::Server& server_;
  const int port_;
  std::thread thread_;
};

class CurlHttpSessionTest : public testing::Test {
 protected:
  CurlHttpSessionTest() {
    const auto echo = [](const httplib::Request& request, httplib::Response& response) {
      std::string text = request.method + "\n";
      for (const auto& [name, value] : request.headers) text += name + ": " + value + "\n";
      response.set_content(text + "\n" + request.body, "text/plain");
    };
    server_.Post("/echo", echo).Get("/echo", echo);
    // "/hop/3" redirects to "/hop/2" and so on; "/hop/0" is the end.
    server_.Get(R"(/hop/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
      const int left = std::stoi(request.matches[1]);
      if (left > 0) {
        response.set_redirect("/hop/" + std::to_string(left - 1), 307);
      } else {
        response.set_content("token " + request.get_header_value("X-Auth-Token"), "text/plain");
      }
    });
    server_.Get("/leave", [](const httplib::Request& request, httplib::Response& response) {
      response.set_redirect(request.get_param_value("to"), 302);
    });
    serving_.emplace(server_);
  }

  std::string url(const std::string& path) const { return "http://127.0.0.1" + serving_->at(path); }

  Outcome exchange(HttpRequest request) {
    Answer answer;
    session_->send(std::move(request), {}, answer.completion());
    return answer.wait();
  }
  Outcome get(const std::string& address, HttpHeaders headers = {}) {
    return exchange(getting(address, std::move(headers)));
  }

  static void expectError(const Outcome& outcome, ErrorKind kind, std::string_view text = "") {
    ASSERT_FALSE(outcome) << "answered " << outcome->status.value_or(-1) << ' ' << outcome->body.substr(0, 200);
    EXPECT_EQ(outcome.error().kind, kind) << outcome.error().description;
    EXPECT_TRUE(contains(outcome.error().description, text));
  }

  httplib::Server server_;
  std::optional<Serving> serving_;
  std::unique_ptr<CurlHttpSession> session_ = std::make_unique<CurlHttpSession>();
};

TEST_F(CurlHttpSessionTest, SendsTheBodyAndOnlyTheHeadersOfTheRequest) {
  std::string body(300'000, 'x');  // long enough for libcurl to send "Expect: 100-continue"
  body[5] = '\0';
  const auto answer = exchange(
      {.url = url("/echo"), .method = "POST", .headers = {{"Content-Type", "application/json"}}, .body = body});
  ASSERT_TRUE(answer) << answer.error().description;
  const auto end = answer->body.find("\n\n");
  const std::string head = answer->body.substr(0, end + 1);
  EXPECT_EQ(answer->body.substr(end + 2), body);
  EXPECT_TRUE(head.starts_with("POST\n"));
  EXPECT_TRUE(contains(head, "Content-Type: application/json\n"));
  for (const auto* added : {"Expect", "Accept:", "User-Agent"}) EXPECT_FALSE(contains(head, added));
  const auto bare = exchange({.url = url("/echo"), .method = "POST", .headers = {}, .body = {}});
  ASSERT_TRUE(bare);
  EXPECT_FALSE(contains(bare->body, "Content-Type"));
}

TEST_F(CurlHttpSessionTest, SendsMethodsAndEmptyHeadersAsTheyAreAndExpectsNoBodyAfterHead) {
  for (const auto& [method, body] :
       {std::pair<std::string, std::string>{"delete", "hello"}, {"head", ""}, {"HEAD", ""}}) {
    RawServer server([&, text = body](int connection) {
      RawServer::say(connection, "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\n" + text);
      RawServer::fallSilent(connection);
    });
    const auto answer =
        exchange({.url = server.url(), .method = method, .headers = {{"X-One", ""}, {"X-Two", " "}}, .body = {}});
    ASSERT_TRUE(answer) << answer.error().description;
    EXPECT_EQ(answer->body, body);
    const std::string request = server.firstRequest();
    EXPECT_TRUE(request.starts_with(method + " / HTTP/1.1\r\n"));
    EXPECT_TRUE(contains(request, "\r\nX-One:\r\n"));
    EXPECT_TRUE(contains(request, "\r\nX-Two:\r\n"));
  }
}

TEST_F(CurlHttpSessionTest, FollowsFiveRedirectsAndRefusesTheSixth) {
  const auto five = get(url("/hop/5"), {{"X-Auth-Token", "secret"}});
  ASSERT_TRUE(five) << five.error().description;
  EXPECT_EQ(five->body, "token secret");
  EXPECT_EQ(five->url, url("/hop/0"));
  expectError(get(url("/hop/6")), ErrorKind::refused, "redirected");
}

TEST_F(CurlHttpSessionTest, KeepsCredentialsFromOtherOrigins) {
  for (const std::string host : {"127.0.0.1", "localhost"}) {
    RawServer elsewhere([](int to) { RawServer::say(to, "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"); });
    const std::string target = "http://" + host + elsewhere.url().substr(std::string("http://127.0.0.1").size());
    const auto answer =
        get(url("/leave?to=") + target, {{"x-auth-TOKEN", "secret"}, {"Authorization", "secret"}, {"X-Name", "Ada"}});
    ASSERT_TRUE(answer) << answer.error().description;
    EXPECT_EQ(answer->url, target);
    const std::string request = elsewhere.firstRequest();
    EXPECT_FALSE(contains(request, "secret"));
    EXPECT_TRUE(contains(request, "X-Name: Ada"));
  }
}

TEST_F(CurlHttpSessionTest, RefusesWhatIsNotPlainHttp) {
  for (const char* address : {"", "file:///etc/passwd", "ftp://127.0.0.1/", "127.0.0.1", "http://", "http://a b/",
                              "http://user:password@127.0.0.1/"}) {
    const auto answer = get(address);
    expectError(answer, ErrorKind::refused);
    EXPECT_FALSE(contains(answer.error().description, "password"));
  }
  for (const char* target : {"file:///etc/passwd", "ftp://127.0.0.1/", "http://user:password@127.0.0.1/"}) {
    expectError(get(url("/leave?to=") + target), ErrorKind::refused, "redirect");
  }
}

TEST_F(CurlHttpSessionTest, SendsNothingThatHoldsControlCharacters) {
  RawServer server([](int) { FAIL() << "something was sent"; });
  const std::string nul("a\0b", 3);
  const HttpRequest requests[] = {
      getting(server.url("/a\r\nX-Evil: 1")),
      {.url = server.url(), .method = "GET / HTTP/1.1\r\nX-Evil: 1\r\n\r\n", .headers = {}, .body = {}},
      {.url = server.url(), .method = "", .headers = {}, .body = {}},
      getting(server.url(), {{"X-Auth-Token", "a\nb"}}),
      getting(server.url(), {{"X-Auth-Token", nul}}),
      getting(server.url(), {{"X-Evil: 1\r\nX-More", "a"}}),
      getting(server.url(), {{"", "a"}}),
  };
  for (const auto& request : requests) {
    const auto answer = exchange(request);
    expectError(answer, ErrorKind::refused);
    EXPECT_EQ(answer.error().description.find_first_of("\r\n"), std::string::npos);
  }
}

TEST_F(CurlHttpSessionTest, TheTimeIsThatOfAllHopsTogether) {
  RawServer silent(RawServer::fallSilent);
  RawServer slow([&](int connection) {
    pollfd closed{connection, POLLIN, 0};
    poll(&closed, 1, 900);  // most of the time limit
    RawServer::say(connection, "HTTP/1.1 302 Found\r\nLocation: " + silent.url() + "\r\nContent-Length: 0\r\n\r\n");
  });
  const auto begin = std::chrono::steady_clock::now();
  HttpRequest request = getting(slow.url());
  request.timeout = 1s;
  expectError(exchange(request), ErrorKind::timedOut);
  EXPECT_LT(std::chrono::steady_clock::now() - begin, 1800ms);
}

TEST_F(CurlHttpSessionTest, AStopRequestEndsTheExchange) {
  RawServer silent(RawServer::fallSilent);
  std::stop_source stop;
  Answer answer, bystander, late;
  session_->send(getting(silent.url()), stop.get_token(), answer.completion());
  session_->send(getting(silent.url()), {}, bystander.completion());
  silent.firstRequest();
  stop.request_stop();
  expectError(answer.wait(), ErrorKind::cancelled);
  EXPECT_FALSE(bystander.isComplete());
  session_->send(getting(url("/echo")), stop.get_token(), late.completion());
  expectError(late.wait(), ErrorKind::cancelled);
}

TEST_F(CurlHttpSessionTest, TheEndOfTheSessionCancelsWhatIsUnderWay) {
  RawServer silent(RawServer::fallSilent);
  std::vector<Answer> answers(8);
  for (auto& answer : answers) {
    session_->send(getting(silent.url()), {}, answer.completion());
  }
  silent.firstRequest();
  const auto begin = std::chrono::steady_clock::now();
  session_.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - begin, 2s);
  for (auto& answer : answers) {
    EXPECT_TRUE(answer.isComplete());
    expectError(answer.wait(), ErrorKind::cancelled);
  }
}

TEST_F(CurlHttpSessionTest, ACompletionMaySendAgainAndDropTheSession) {
  Answer last;
  test::Signal dropped;
  session_->send(getting(url("/echo")), {}, [&](Outcome first) {
    EXPECT_TRUE(first);
    session_->send(getting(url("/echo")), {}, [&](Outcome second) {
      EXPECT_TRUE(second);
      session_->send(getting(url("/echo")), {}, last.completion());
      session_.reset();
      dropped.set();
      throw std::runtime_error("fault of the host");
    });
  });
  expectError(last.wait(), ErrorKind::cancelled);
  EXPECT_TRUE(dropped.wait());
}

// An https server with a self-signed certificate; redirects to http.
class SecureServer {
 public:
  struct Certificate {
    std::string host = "127.0.0.1";
    std::chrono::seconds validUntil = 1h;  // counted from now
  };

  SecureServer() : SecureServer(Certificate()) {}
  explicit SecureServer(const Certificate& certificate) : certificate_(sign(certificate, key_.get())) {
    server_.Get("/", [this](const httplib::Request&, httplib::Response&) { asked_ = true; });
    server_.Get("/downgrade", [](const httplib::Request&, httplib::Response& response) {
      response.set_redirect("http://127.0.0.1:9/");
    });
    serving_.emplace(server_);
  }

  std::string url(const std::string& path) const { return "https://127.0.0.1" + serving_->at(path); }
  bool asked() const { return asked_; }
  void appendCertificate(const std::string& file) const {
    const std::unique_ptr<FILE, int (*)(FILE*)> out(fopen(file.c_str(), "a"), &fclose);
    PEM_write_X509(out.get(), certificate_.get());
  }

 private:
  using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
  using Signed = std::unique_ptr<X509, decltype(&X509_free)>;

  static Signed sign(const Certificate& description, EVP_PKEY* key) {
    X509* certificate = X509_new();
    X509_set_version(certificate, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
    X509_gmtime_adj(X509_getm_notBefore(certificate), std::chrono::seconds(-2h).count());
    X509_gmtime_adj(X509_getm_notAfter(certificate), description.validUntil.count());
    X509_set_pubkey(certificate, key);
    X509_NAME* name = X509_get_subject_name(certificate);
    const std::string& host = description.host;
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(host.data()),
                               static_cast<int>(host.size()), -1, 0);
    X509_set_issuer_name(certificate, name);
    if (X509_sign(certificate, key, EVP_sha256()) <= 0) std::abort();
    return {certificate, &X509_free};
  }

  Key key_{EVP_EC_gen("P-256"), &EVP_PKEY_free};
  Signed certificate_;
  httplib::SSLServer server_{certificate_.get(), key_.get()};
  std::atomic<bool> asked_ = false;
  std::optional<Serving> serving_;
};

TEST_F(CurlHttpSessionTest, RefusesACertificateThatNobodyVouchesFor) {
  const SecureServer secure;
  expectError(get(secure.url("/")), ErrorKind::refused, "certificate");
  expectError(get(url("/leave?to=") + secure.url("/")), ErrorKind::refused, "certificate");
  EXPECT_FALSE(secure.asked());
}

TEST_F(CurlHttpSessionTest, BelievesATrustedCertificateOnlyOfItsHostAndInItsTimeAndFollowsItToNoPlainHttp) {
  const test::TemporaryFolder temporary;
  const std::string folder = temporary.path();
  const SecureServer secure;
  const SecureServer expired({.validUntil = -1h});
  const SecureServer other({.host = "other.example"});
  for (const auto* server : {&secure, &expired, &other}) server->appendCertificate(folder + "/trusted.pem");
  bool made = false;
  std::thread([&] {
    // A mount namespace of the thread, in which a system file can be replaced.
    made =
        unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
        mount((folder + "/trusted.pem").c_str(), "/etc/ssl/certs/ca-certificates.crt", nullptr, MS_BIND, nullptr) == 0;
    if (!made) return;
    session_ = std::make_unique<CurlHttpSession>();  // its thread sees what this one sees
    const auto trusted = get(secure.url("/"));
    EXPECT_TRUE(trusted) << trusted.error().description;
    expectError(get(secure.url("/downgrade")), ErrorKind::refused, "from https to http");
    expectError(get(expired.url("/")), ErrorKind::refused, "expired");
    expectError(get(other.url("/")), ErrorKind::refused, "does not match");
    EXPECT_FALSE(expired.asked() || other.asked());
  }).join();
  if (!made) GTEST_SKIP() << "this system lets the test replace no trusted certificates (needs root)";
}

TEST(ScriptedHttpSessionTest, ContainsTheFaultsOfItsScript) {
  ScriptedHttpSession session([](const HttpRequest&) -> Outcome { throw std::runtime_error("fault of the script"); });
  Answer faulty, cancelled;
  session.send(getting("x"), {}, faulty.completion());
  EXPECT_EQ(faulty.wait().error().kind, ErrorKind::unreachable);
  std::stop_source stop;
  stop.request_stop();
  session.send(getting("x"), stop.get_token(), cancelled.completion());
  EXPECT_EQ(cancelled.wait().error().kind, ErrorKind::cancelled);
}

}  // namespace
}  // namespace quillon
