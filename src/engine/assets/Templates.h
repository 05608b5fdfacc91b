// Level templates loaded asynchronously by address (the template's file name, e.g. "Level_1").
//
//   TemplateRequest req = Templates::LoadAsync("Level_1");
//   req->Completed([](TemplateHandle& h) { if (h.succeeded()) use(h.result()); });
//   co_await WaitFor{*req};        // or wait in a sequence
//   Templates::Release(req);       // frees the template once every request for it is released
//
// Requests complete at the start of a later frame, never inside the call that made them; where
// content comes in packs (see ContentPacks), not before the pack named like the address has
// settled. A template that is loaded already is shared between requests (reference counted).
// Templates live in content/levels/ and content/templates/ as <address>.json.
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/sequence/Sequence.h"

namespace engine {

// Errors reported to the global exception handler. An unknown address is an InvalidKeyError;
// every other failure (a malformed template) is a plain TemplateError.
class TemplateError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};
class InvalidKeyError final : public TemplateError {
  public:
    using TemplateError::TemplateError;
};

enum class AsyncStatus { None, Succeeded, Failed };

class TemplateHandle final : public AsyncOperation {
  public:
    const std::string& address() const { return address_; }
    bool isDone() const override { return status_ != AsyncStatus::None; }
    AsyncStatus status() const { return status_; }
    bool succeeded() const { return status_ == AsyncStatus::Succeeded; }
    // The template's root object (detached: never active, never updated); null unless succeeded.
    GameObject* result() const;
    bool released() const { return released_; }
    // Runs `callback` when the request completes (at once if it has already).
    void Completed(std::function<void(TemplateHandle&)> callback);

  private:
    friend class Templates;
    std::string address_;
    AsyncStatus status_ = AsyncStatus::None;
    bool released_ = false;
    std::shared_ptr<struct LoadedTemplate> loaded_;
    std::vector<std::function<void(TemplateHandle&)>> callbacks_;
};

using TemplateRequest = std::shared_ptr<TemplateHandle>;

class Templates {
  public:
    using ExceptionHandler = std::function<void(const TemplateRequest&, const std::exception&)>;

    static TemplateRequest LoadAsync(const std::string& address);
    // Gives the request's hold on its template back; the template is freed with the last hold.
    static void Release(const TemplateRequest& request);
    // Replaces the handler that receives load failures (null restores the default, which logs).
    static void SetExceptionHandler(ExceptionHandler handler);
    // The default handling: an error line naming the address and the failure.
    static void LogException(const TemplateRequest& request, const std::exception& error);
    // Number of templates held in memory right now.
    static size_t loadedCount();
    // True when a template file exists for the address.
    static bool Exists(const std::string& address);

  private:
    static void Complete(const TemplateRequest& request);
    static void Tick();
    static void EnsureHooked();
};

}  // namespace engine
