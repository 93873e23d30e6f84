// Comparing by name, then by the carried hash.
#include "data/publish_plan.h"

#include <unordered_map>
#include <unordered_set>

namespace hollin {

TPublishPlan PlanPublish(const std::vector<TPublishResource>& resources, const std::vector<TListedResource>& listed,
                         const std::function<bool(std::string_view name)>& isOwn) {
    std::unordered_map<std::string_view, const TListedResource*> byName;
    for (const TListedResource& l : listed) byName.emplace(l.name, &l);
    TPublishPlan plan;
    std::unordered_set<std::string_view> published;
    for (const TPublishResource& r : resources) {
        if (!published.insert(r.name).second) continue;  // the same name twice: the first one counts
        const auto found = byName.find(r.name);
        if (found == byName.end()) {
            plan.steps.push_back({TPublishStep::TKind::Add, r.name, {}, &r});
        } else if (found->second->hash != r.hash) {
            plan.steps.push_back({TPublishStep::TKind::Change, r.name, found->second->etag, &r});
        } else {
            ++plan.unchanged;
        }
    }
    for (const TListedResource& l : listed) {
        if (!published.count(l.name) && isOwn(l.name)) {
            plan.steps.push_back({TPublishStep::TKind::Remove, l.name, l.etag, nullptr});
        }
    }
    return plan;
}

namespace {

std::string Writes(const TPublishCounts& counts) {
    return std::to_string(counts.added) + " added, " + std::to_string(counts.changed) + " changed, " +
           std::to_string(counts.removed) + " removed";
}

}  // namespace

std::string PublishSummary(const std::string& url, const TPublishCounts& counts) {
    return "Published to " + url + ": " + Writes(counts) + ", " + std::to_string(counts.unchanged) + " unchanged";
}

std::string PublishStopReport(const TPublishCounts& done) {
    return "Written before it stopped: " + Writes(done) + "; the next publish writes the rest.";
}

}  // namespace hollin
