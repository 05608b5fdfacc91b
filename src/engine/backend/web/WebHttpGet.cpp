// The page's HTTP GET: the browser's fetch, polled each frame like the desktop's transfer.
#include <emscripten.h>

#include "engine/sdk/HttpGet.h"

namespace engine::sdk {
namespace {

// Requests live in a table on the module until C++ has taken the answer.
EM_JS(int, pw_js_http_start, (const char* url, int timeoutMs, int maxBytes), {
    var table = Module.pwHttp || (Module.pwHttp = {next : 1, requests : {}});
    var id = table.next++;
    var request = table.requests[id] = {done : false, status : 0, body : "", error : ""};
    var abort = new AbortController();
    var timer = setTimeout(
        function() { abort.abort(); }, timeoutMs);
    var finish = function(error) {
        clearTimeout(timer);
        request.error = error;
        request.done = true;
    };
    fetch(UTF8ToString(url), {
        signal : abort.signal,
        redirect : "error",
        cache : "no-store",
        headers : {"Accept" : "application/json"}
    })
        .then(function(response) {
            request.status = response.status;
            return response.text();
        })
        .then(function(text) {
            if (lengthBytesUTF8(text) > maxBytes) return finish("answer too large");
            request.body = text;
            finish(request.status >= 200 && request.status < 300 ? ""
                                                                 : "HTTP status " + request.status);
        })
        .catch(function(e) {
            finish(abort.signal.aborted ? "timed out" : String(e && e.message || e));
        });
    return id;
});
EM_JS(int, pw_js_http_done, (int id), { return Module.pwHttp.requests[id].done ? 1 : 0; });
EM_JS(int, pw_js_http_status, (int id), { return Module.pwHttp.requests[id].status; });
// Which text to copy: 0 the body, 1 the error.
EM_JS(int, pw_js_http_length, (int id, int which), {
    var r = Module.pwHttp.requests[id];
    return lengthBytesUTF8(which ? r.error : r.body);
});
EM_JS(void, pw_js_http_copy, (int id, int which, char* out, int size), {
    var r = Module.pwHttp.requests[id];
    stringToUTF8(which ? r.error : r.body, out, size);
});
EM_JS(void, pw_js_http_forget, (int id), { delete Module.pwHttp.requests[id]; });

std::string Take(int id, int which) {
    std::string s(static_cast<size_t>(pw_js_http_length(id, which)) + 1, '\0');
    pw_js_http_copy(id, which, s.data(), static_cast<int>(s.size()));
    s.pop_back();
    return s;
}

class FetchGet final : public HttpGet {
  public:
    FetchGet(const std::string& url, double timeoutSeconds) {
        std::string host, path;
        int port = 0;
        if (!ParseHttpUrl(url, host, port, path, error_)) {
            done_ = true;
            return;
        }
        const int timeoutMs =
            timeoutSeconds * 1000 > 1 ? static_cast<int>(timeoutSeconds * 1000) : 1;
        id_ = pw_js_http_start(url.c_str(), timeoutMs, static_cast<int>(kMaxHttpBody));
    }
    ~FetchGet() override {
        // A fetch still on its way finishes into the table entry, which is then dropped.
        if (id_ != 0) pw_js_http_forget(id_);
    }
    FetchGet(const FetchGet&) = delete;
    FetchGet& operator=(const FetchGet&) = delete;

    bool Poll() override {
        if (done_) return true;
        if (!pw_js_http_done(id_)) return false;
        status_ = pw_js_http_status(id_);
        error_ = Take(id_, 1);
        if (error_.empty()) body_ = Take(id_, 0);
        pw_js_http_forget(id_);
        id_ = 0;
        done_ = true;
        return true;
    }
    bool ok() const override { return done_ && error_.empty() && status_ / 100 == 2; }
    int status() const override { return status_; }
    const std::string& body() const override { return body_; }
    const std::string& error() const override { return error_; }

  private:
    int id_ = 0;
    std::string body_, error_;
    int status_ = 0;
    bool done_ = false;
};

}  // namespace

std::unique_ptr<HttpGet> HttpGet::Start(const std::string& url, double timeoutSeconds) {
    return std::make_unique<FetchGet>(url, timeoutSeconds);
}

}  // namespace engine::sdk
