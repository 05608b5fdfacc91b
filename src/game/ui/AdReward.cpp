// The advertisement paths the screens share.
#include "game/ui/AdReward.h"

#include "game/data/DataManager.h"
#include "game/levelflow/LevelBus.h"
#include "game/services/AdsManager.h"
#include "game/services/AppsflyerHelper.h"
#include "game/services/FirebaseEvents.h"
#include "game/services/FirebaseManager.h"
#include "game/ui/Util.h"

namespace adreward {
namespace {

template <class Record>
void LogResult(const std::string& placement, bool success) {
    FirebaseManager* analytics = FirebaseManager::Instance();
    if (!analytics) return;
    Record r;
    r.AdsStatus = success ? Record::STATUS_RESULT::_success : Record::STATUS_RESULT::_fail;
    r.AdsPosition = placement;
    analytics->LogEvent(r);
}

void ReportOfflineIfSo(AdEvent e) {
    if ((e == AdEvent::NotInternet || e == AdEvent::NotAvailable) && !Util::InternetConnection())
        LevelBus::Post(EventID::InternetConnection, false);
}

}  // namespace

std::string CurrentLevelText() {
    const StageData* stage = DataManager::CurrentStage();
    return stage ? std::to_string(stage->level) : std::string();
}

bool ShowRewardedOrInterstitial(const std::string& placement, std::function<void()> grant,
                                std::function<void()> after) {
    const std::string item = CurrentLevelText();
    auto handler = [placement, grant, after](bool video) {
        return [placement, grant, after, video](AdEvent e) {
            AdsManager::isAdShowing = false;
            ReportOfflineIfSo(e);
            if (e == AdEvent::Fail) {
                video ? LogResult<Feature_ADS_REWARD>(placement, false)
                      : LogResult<Feature_ADS_INTER>(placement, false);
            } else if (e == AdEvent::Success) {
                AdsManager::latestAdsIsReward = true;
                if (grant) grant();
                if (video) {
                    LogResult<Feature_ADS_REWARD>(placement, true);
                    AppsflyerHelper::Log(AppsflyerHelper::eventId::af_reward_video);
                } else {
                    LogResult<Feature_ADS_INTER>(placement, true);
                    AppsflyerHelper::Log(AppsflyerHelper::eventId::af_inter_ads);
                }
            }
            if (after) after();
        };
    };
    if (AdsManager::VideoRewaredIsReady())
        AdsManager::ShowVideoReward(handler(true), placement, item);
    else if (AdsManager::InterstitialIsReady())
        AdsManager::ShowInterstitial(handler(false), placement, item, true);
    else
        return false;
    return true;
}

void ShowInterstitial(const std::string& placement, bool checkReady, bool reportOffline) {
    if (checkReady && !AdsManager::InterstitialIsReady()) return;
    AdsManager::ShowInterstitial(
        [placement, reportOffline](AdEvent e) {
            AdsManager::isAdShowing = false;
            if (reportOffline) ReportOfflineIfSo(e);
            if (e == AdEvent::Fail) LogResult<Feature_ADS_INTER>(placement, false);
            if (e == AdEvent::Success) {
                LogResult<Feature_ADS_INTER>(placement, true);
                AppsflyerHelper::Log(AppsflyerHelper::eventId::af_inter_ads);
            }
        },
        placement, CurrentLevelText(), false);
}

}  // namespace adreward
