/*
 * Builds the readable text of formats, errors and initialisation states from their own values
 * alone; a format outside the three named ones reads "unknown", so the function still returns a
 * valid string.
 */
#include "ads/sim/AdTypes.h"

namespace ads::sim {

std::string_view AdFormatName(AdFormat format) {
    switch (format) {
    case AdFormat::Banner:
        return "banner";
    case AdFormat::Interstitial:
        return "interstitial";
    case AdFormat::Rewarded:
        return "rewarded";
    }
    return "unknown";
}

std::string AdError::ToString() const {
    return "Code: " + std::to_string(code) + ", Message: " + message + ", Domain: " + domain;
}

std::string InitializationStatus::ToString() const {
    return std::string("InitializationStatus(") + (ready ? "ready" : "not ready") +
           (testDevice ? ", test mode)" : ")");
}

} // namespace ads::sim
