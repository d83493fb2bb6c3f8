#pragma once

// What the commands' option tables share: the options several commands take, each declared
// by the command with its own help, and the one way a command line's problem is reported.
#include "ads/sim/AdNetworkSimulator.h"
#include "engine/core/CommandLine.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace commands {

namespace cli = engine::cli;

inline constexpr std::string_view kProgram = "slotfront";

template <auto M> cli::Field<cli::detail::ObjectOf<M>> HeadlessOption(std::string_view help) {
    return cli::Switch<M>("--headless", help);
}
template <auto M> cli::Field<cli::detail::ObjectOf<M>> SeedOption(std::string_view help) {
    return cli::Whole<M>("--seed", "N", help);
}
template <auto M> cli::Field<cli::detail::ObjectOf<M>> DataDirOption(std::string_view help) {
    return cli::Text<M>("--data-dir", "DIR", help, "a directory");
}
// The mode of the simulated ads network; SLOTFRONT_ADS stands in when it is not given
// (ResolveAdsMode).
template <auto M> cli::Field<cli::detail::ObjectOf<M>> AdsOption(std::string_view help) {
    return cli::Choice<M>("--ads", "MODE", help, ads::sim::NetworkModeNames());
}
template <auto M> cli::Field<cli::detail::ObjectOf<M>> TutorialOption(std::string_view help) {
    return cli::Switch<M>("--tutorial", help);
}

// "slotfront: play: <message>", then the command's usage; status 2.
template <class O> int UsageError(const cli::Command<O>& command, const std::string& message) {
    std::string line(kProgram);
    if (!command.layout.name.empty())
        line.append(": ").append(command.layout.name);
    line += ": " + message + "\n" + cli::Usage(command);
    std::fputs(line.c_str(), stderr);
    return 2;
}

} // namespace commands
