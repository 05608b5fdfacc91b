// The desktop's HTTP GET on libcurl's multi interface: each Poll does what the sockets allow and
// returns, and name lookups run on curl's resolver thread, so the frame never waits on the network.
// libcurl is opened with dlopen at the first transfer; the header gives only types and constants.
#include "engine/backend/net/CurlHttpGet.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <mutex>

#include "engine/sdk/HttpGet.h"

namespace engine::sdk {
namespace {

// The functions this file calls, looked up in the loaded library. The names differ from curl's
// because curl.h wraps curl_easy_setopt and curl_easy_getinfo in macros.
struct CurlApi {
    decltype(&::curl_global_init) globalInit = nullptr;
    decltype(&::curl_easy_init) easyInit = nullptr;
    decltype(&::curl_easy_setopt) easySetOpt = nullptr;
    decltype(&::curl_easy_getinfo) easyGetInfo = nullptr;
    decltype(&::curl_easy_strerror) easyStrError = nullptr;
    decltype(&::curl_easy_cleanup) easyCleanup = nullptr;
    decltype(&::curl_multi_init) multiInit = nullptr;
    decltype(&::curl_multi_add_handle) multiAddHandle = nullptr;
    decltype(&::curl_multi_remove_handle) multiRemoveHandle = nullptr;
    decltype(&::curl_multi_perform) multiPerform = nullptr;
    decltype(&::curl_multi_info_read) multiInfoRead = nullptr;
    decltype(&::curl_multi_cleanup) multiCleanup = nullptr;
    decltype(&::curl_slist_append) slistAppend = nullptr;
    decltype(&::curl_slist_free_all) slistFreeAll = nullptr;
};

struct CurlLibrary {
    CurlApi api;
    std::string error;  // why it cannot be used; empty when loaded
};

// Which file the first transfer loads; fixed once the load begins.
struct LibraryChoice {
    std::mutex mutex;
    std::string name = "libcurl.so.4";
    bool loadStarted = false;
};
LibraryChoice& Choice() {
    static LibraryChoice choice;
    return choice;
}

std::string DlError(const std::string& fallback) {
    const char* text = dlerror();
    return text != nullptr ? text : fallback;
}

template <class Fn>
bool Find(void* library, const char* symbol, Fn& fn, std::string& error) {
    if (!error.empty()) return false;
    dlerror();
    void* address = dlsym(library, symbol);
    if (address == nullptr) {
        error = DlError(std::string(symbol) + " not found");
        return false;
    }
    fn = reinterpret_cast<Fn>(address);
    return true;
}

CurlLibrary Load(const std::string& name) {
    CurlLibrary lib;
    void* handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        lib.error = DlError(name + ": cannot be opened");
    } else {
        CurlApi& a = lib.api;
        std::string& e = lib.error;
        Find(handle, "curl_global_init", a.globalInit, e);
        Find(handle, "curl_easy_init", a.easyInit, e);
        Find(handle, "curl_easy_setopt", a.easySetOpt, e);
        Find(handle, "curl_easy_getinfo", a.easyGetInfo, e);
        Find(handle, "curl_easy_strerror", a.easyStrError, e);
        Find(handle, "curl_easy_cleanup", a.easyCleanup, e);
        Find(handle, "curl_multi_init", a.multiInit, e);
        Find(handle, "curl_multi_add_handle", a.multiAddHandle, e);
        Find(handle, "curl_multi_remove_handle", a.multiRemoveHandle, e);
        Find(handle, "curl_multi_perform", a.multiPerform, e);
        Find(handle, "curl_multi_info_read", a.multiInfoRead, e);
        Find(handle, "curl_multi_cleanup", a.multiCleanup, e);
        Find(handle, "curl_slist_append", a.slistAppend, e);
        Find(handle, "curl_slist_free_all", a.slistFreeAll, e);
        if (e.empty()) {
            // The library stays loaded for the rest of the run: curl keeps global state.
            const CURLcode init = a.globalInit(CURL_GLOBAL_DEFAULT);
            if (init == CURLE_OK) return lib;
            e = name + ": curl_global_init failed (" + a.easyStrError(init) + ")";
        }
        dlclose(handle);
    }
    lib.api = {};
    lib.error = "cannot load libcurl (" + lib.error + "); install libcurl4";
    return lib;
}

// Loaded once per run, at the first transfer, from any thread.
const CurlLibrary& Curl() {
    static std::once_flag once;
    static CurlLibrary library;
    std::call_once(once, [] {
        std::string name;
        {
            std::lock_guard<std::mutex> lock(Choice().mutex);
            Choice().loadStarted = true;
            name = Choice().name;
        }
        library = Load(name);
    });
    return library;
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
        const CurlLibrary& library = Curl();
        if (!library.error.empty()) {
            error_ = library.error;
            done_ = true;
            return;
        }
        curl_ = &library.api;
        easy_ = curl_->easyInit();
        multi_ = curl_->multiInit();
        if (easy_ == nullptr || multi_ == nullptr) {
            Fail("cannot start a transfer");
            return;
        }
        headers_ = curl_->slistAppend(nullptr, "Accept: application/json");
        const long timeoutMs =
            timeoutSeconds * 1000 > 1 ? static_cast<long>(timeoutSeconds * 1000) : 1;
        curl_->easySetOpt(easy_, CURLOPT_URL, url.c_str());
        // Only the two schemes the address check allows; redirects are not followed.
        curl_->easySetOpt(easy_, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_->easySetOpt(easy_, CURLOPT_FOLLOWLOCATION, 0L);
        curl_->easySetOpt(easy_, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0));
        curl_->easySetOpt(easy_, CURLOPT_HTTPHEADER, headers_);
        curl_->easySetOpt(easy_, CURLOPT_NOSIGNAL, 1L);
        // The remote values steer the game: an HTTPS peer must prove who it is.
        curl_->easySetOpt(easy_, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_->easySetOpt(easy_, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_->easySetOpt(easy_, CURLOPT_TIMEOUT_MS, timeoutMs);
        curl_->easySetOpt(easy_, CURLOPT_WRITEFUNCTION, &CurlGet::Write);
        curl_->easySetOpt(easy_, CURLOPT_WRITEDATA, this);
        curl_->easySetOpt(easy_, CURLOPT_ERRORBUFFER, errorBuffer_);
        curl_->multiAddHandle(multi_, easy_);
    }
    ~CurlGet() override { Close(); }
    CurlGet(const CurlGet&) = delete;
    CurlGet& operator=(const CurlGet&) = delete;

    bool Poll() override {
        if (done_) return true;
        int running = 0;
        if (curl_->multiPerform(multi_, &running) != CURLM_OK) {
            Fail("the transfer stopped");
            return true;
        }
        if (running > 0) return false;
        int queued = 0;
        while (CURLMsg* msg = curl_->multiInfoRead(multi_, &queued))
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
        curl_->easyGetInfo(easy_, CURLINFO_RESPONSE_CODE, &code);
        status_ = static_cast<int>(code);
        if (tooLarge_) {
            error_ = "answer too large";
        } else if (result == CURLE_OPERATION_TIMEDOUT) {
            error_ = "timed out";
        } else if (result != CURLE_OK) {
            error_ = errorBuffer_[0] != '\0' ? errorBuffer_ : curl_->easyStrError(result);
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
        if (multi_ != nullptr && easy_ != nullptr) curl_->multiRemoveHandle(multi_, easy_);
        if (easy_ != nullptr) curl_->easyCleanup(easy_);
        if (multi_ != nullptr) curl_->multiCleanup(multi_);
        if (headers_ != nullptr) curl_->slistFreeAll(headers_);
        easy_ = nullptr;
        multi_ = nullptr;
        headers_ = nullptr;
    }

    const CurlApi* curl_ = nullptr;  // set once the library is loaded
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

bool SetCurlLibraryName(std::string name) {
    std::lock_guard<std::mutex> lock(Choice().mutex);
    if (Choice().loadStarted) return false;
    Choice().name = std::move(name);
    return true;
}

std::unique_ptr<HttpGet> HttpGet::Start(const std::string& url, double timeoutSeconds) {
    return std::make_unique<CurlGet>(url, timeoutSeconds);
}

}  // namespace engine::sdk
