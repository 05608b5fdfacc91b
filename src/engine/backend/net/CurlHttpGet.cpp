// The desktop's HTTP GET on libcurl's multi interface: each Poll does what the sockets allow and
// returns, and name lookups run on curl's resolver thread, so the frame never waits on the network.
#include <curl/curl.h>

#include <mutex>

#include "engine/sdk/HttpGet.h"

namespace engine::sdk {
namespace {

void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

class CurlGet final : public HttpGet {
  public:
    CurlGet(const std::string& url, double timeoutSeconds) {
        std::string host, path;
        int port = 0;
        if (!ParseHttpUrl(url, host, port, path, error_)) {
            done_ = true;
            return;
        }
        InitCurlOnce();
        easy_ = curl_easy_init();
        multi_ = curl_multi_init();
        if (easy_ == nullptr || multi_ == nullptr) {
            Fail("cannot start a transfer");
            return;
        }
        headers_ = curl_slist_append(nullptr, "Accept: application/json");
        const long timeoutMs =
            timeoutSeconds * 1000 > 1 ? static_cast<long>(timeoutSeconds * 1000) : 1;
        curl_easy_setopt(easy_, CURLOPT_URL, url.c_str());
        // Only the two schemes the address check allows; redirects are not followed.
        curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy_, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(easy_, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0));
        curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, headers_);
        curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
        // The remote values steer the game: an HTTPS peer must prove who it is.
        curl_easy_setopt(easy_, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(easy_, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(easy_, CURLOPT_TIMEOUT_MS, timeoutMs);
        curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &CurlGet::Write);
        curl_easy_setopt(easy_, CURLOPT_WRITEDATA, this);
        curl_easy_setopt(easy_, CURLOPT_ERRORBUFFER, errorBuffer_);
        curl_multi_add_handle(multi_, easy_);
    }
    ~CurlGet() override { Close(); }
    CurlGet(const CurlGet&) = delete;
    CurlGet& operator=(const CurlGet&) = delete;

    bool Poll() override {
        if (done_) return true;
        int running = 0;
        if (curl_multi_perform(multi_, &running) != CURLM_OK) {
            Fail("the transfer stopped");
            return true;
        }
        if (running > 0) return false;
        int queued = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi_, &queued))
            if (msg->msg == CURLMSG_DONE) Finish(msg->data.result);
        if (!done_) Fail("the transfer ended without a result");
        return true;
    }
    bool ok() const override { return done_ && error_.empty() && status_ / 100 == 2; }
    int status() const override { return status_; }
    const std::string& body() const override { return body_; }
    const std::string& error() const override { return error_; }

  private:
    static size_t Write(char* data, size_t size, size_t count, void* self) {
        auto* get = static_cast<CurlGet*>(self);
        const size_t n = size * count;
        if (get->body_.size() + n > kMaxHttpBody) {
            get->tooLarge_ = true;
            return 0;  // curl stops the transfer
        }
        get->body_.append(data, n);
        return n;
    }
    void Finish(CURLcode result) {
        long code = 0;
        curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &code);
        status_ = static_cast<int>(code);
        if (tooLarge_) {
            error_ = "answer too large";
        } else if (result == CURLE_OPERATION_TIMEDOUT) {
            error_ = "timed out";
        } else if (result != CURLE_OK) {
            error_ = errorBuffer_[0] != '\0' ? errorBuffer_ : curl_easy_strerror(result);
        } else if (status_ / 100 != 2) {
            error_ = "HTTP status " + std::to_string(status_);
        }
        if (!error_.empty()) body_.clear();
        done_ = true;
        Close();
    }
    void Fail(std::string why) {
        error_ = std::move(why);
        done_ = true;
        Close();
    }
    void Close() {
        if (multi_ != nullptr && easy_ != nullptr) curl_multi_remove_handle(multi_, easy_);
        if (easy_ != nullptr) curl_easy_cleanup(easy_);
        if (multi_ != nullptr) curl_multi_cleanup(multi_);
        if (headers_ != nullptr) curl_slist_free_all(headers_);
        easy_ = nullptr;
        multi_ = nullptr;
        headers_ = nullptr;
    }

    CURL* easy_ = nullptr;
    CURLM* multi_ = nullptr;
    curl_slist* headers_ = nullptr;
    char errorBuffer_[CURL_ERROR_SIZE] = {};
    std::string body_, error_;
    int status_ = 0;
    bool tooLarge_ = false;
    bool done_ = false;
};

}  // namespace

std::unique_ptr<HttpGet> HttpGet::Start(const std::string& url, double timeoutSeconds) {
    return std::make_unique<CurlGet>(url, timeoutSeconds);
}

}  // namespace engine::sdk
