// The analytics and remote-configuration gateway.
#include "services/FirebaseManager.h"

#include "platform/core/World.h"

namespace {
engine::Ref<FirebaseManager> g_instance;
void ResetInstance() {
    g_instance.reset();
}
}  // namespace

FirebaseManager* FirebaseManager::Instance() {
    return g_instance.get();
}

void FirebaseManager::Init(std::function<void()> /*onDone*/) {}

void FirebaseManager::LogEvent(const std::string& /*eventName*/) {}
void FirebaseManager::LogEvent(const Feature_LEVEL_STATUS& /*record*/) {}
void FirebaseManager::LogEvent(const Feature_SESSION_START& /*record*/) {}
void FirebaseManager::LogEvent(const Feature_SESSION_END& /*record*/) {}

void FirebaseManager::Awake() {
    engine::RegisterStaticReset(&ResetInstance);
    if (!g_instance) g_instance = this;
}

void FirebaseManager::OnDestroy() {
    if (g_instance.get() == this) g_instance.reset();
}
