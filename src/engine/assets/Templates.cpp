// Asynchronous template loading with shared, reference-counted templates.
#include "engine/assets/Templates.h"

#include <map>
#include <system_error>

#include "engine/assets/ContentPacks.h"
#include "engine/core/Content.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/serialize/SceneLoader.h"

namespace engine {

struct LoadedTemplate {
    std::unique_ptr<GameObject> root;
    int holds = 0;
};

namespace {

struct State {
    World* hookedWorld = nullptr;
    std::vector<TemplateRequest> pending;
    std::map<std::string, std::shared_ptr<LoadedTemplate>> held;  // address -> live template
    Templates::ExceptionHandler handler;
};

State& S() {
    static State s;
    return s;
}

void ResetState() {
    S() = State{};
}

std::filesystem::path FindFile(const std::string& address) {
    // Addresses are plain names: anything that could walk out of the content folder is unknown.
    if (address.empty() || address.find('/') != std::string::npos ||
        address.find('\\') != std::string::npos || address.find("..") != std::string::npos)
        return {};
    std::error_code ec;
    for (const char* folder : {"levels", "templates"}) {
        auto p = Content::Path(folder) / (address + ".json");
        if (std::filesystem::is_regular_file(p, ec))
            return Content::Inside(p) ? p : std::filesystem::path();
    }
    return {};
}

void Report(const TemplateRequest& request, const std::exception& error) {
    if (S().handler)
        S().handler(request, error);
    else
        Templates::LogException(request, error);
}

}  // namespace

void Templates::Complete(const TemplateRequest& req) {
    State& s = S();
    if (req->released()) return;
    try {
        auto it = s.held.find(req->address());
        std::shared_ptr<LoadedTemplate> tpl = it != s.held.end() ? it->second : nullptr;
        if (!tpl) {
            std::filesystem::path file = FindFile(req->address());
            if (file.empty())
                throw InvalidKeyError("InvalidKeyException: no template with the address '" +
                                      req->address() + "'");
            LoadedTree tree = LoadTreeFromFile(file);
            if (!tree.ok()) throw TemplateError(tree.error);
            tpl = std::make_shared<LoadedTemplate>();
            tpl->root = std::move(tree.root);
            s.held[req->address()] = tpl;
        }
        ++tpl->holds;
        req->loaded_ = tpl;
        req->status_ = AsyncStatus::Succeeded;
    } catch (const std::exception& e) {
        req->status_ = AsyncStatus::Failed;
        Report(req, e);
    }
    auto callbacks = std::move(req->callbacks_);
    for (auto& cb : callbacks)
        cb(*req);
}

void Templates::Tick() {
    State& s = S();
    auto batch = std::move(s.pending);
    s.pending.clear();
    for (auto& req : batch) {
        if (req->released()) continue;
        // A template whose pack (its pictures) is still on its way waits for it.
        if (!ContentPacks::Settled(req->address())) {
            s.pending.push_back(req);
            continue;
        }
        Complete(req);
    }
}

void Templates::EnsureHooked() {
    State& s = S();
    World* w = World::current();
    if (!w || s.hookedWorld == w) return;
    s.hookedWorld = w;
    RegisterStaticReset(&ResetState);
    w->AddServiceTick(&Tick);
}

GameObject* TemplateHandle::result() const {
    return succeeded() && loaded_ && !released_ ? loaded_->root.get() : nullptr;
}

void TemplateHandle::Completed(std::function<void(TemplateHandle&)> callback) {
    if (isDone())
        callback(*this);
    else
        callbacks_.push_back(std::move(callback));
}

TemplateRequest Templates::LoadAsync(const std::string& address) {
    EnsureHooked();
    auto req = std::make_shared<TemplateHandle>();
    req->address_ = address;
    ContentPacks::Request(address);
    S().pending.push_back(req);
    return req;
}

void Templates::Release(const TemplateRequest& request) {
    if (!request || request->released_) return;
    request->released_ = true;
    std::shared_ptr<LoadedTemplate> tpl = std::move(request->loaded_);
    if (!tpl) return;  // failed or still pending: nothing held
    if (--tpl->holds <= 0) S().held.erase(request->address_);
}

void Templates::SetExceptionHandler(ExceptionHandler handler) {
    S().handler = std::move(handler);
}

void Templates::LogException(const TemplateRequest& request, const std::exception& error) {
    Log::Error("[Templates] " + (request ? request->address() : std::string("?")) + ": " +
               error.what());
}

size_t Templates::loadedCount() {
    return S().held.size();
}

bool Templates::Exists(const std::string& address) {
    return !FindFile(address).empty();
}

}  // namespace engine
