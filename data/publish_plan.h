// What a publish writes: the resources to publish compared with the
// collection's listing. A resource missing there is added, one whose carried
// hash differs is changed (with the ETag the listing gave), one of the
// table's own no longer published is removed; anything else in the
// collection is left alone.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/publish_resources.h"

namespace hollin {

// A resource of the collection as its listing shows it.
struct TListedResource {
    std::string name;                 // the last path segment, percent-decoded
    std::string etag;                 // as the server gave it, quotes included
    std::optional<std::string> hash;  // X-HOLLIN-HASH, when read
};

struct TPublishStep {
    enum class TKind { Add, Change, Remove };
    TKind kind = TKind::Add;
    std::string name;
    std::string etag;                            // for Change and Remove
    const TPublishResource* resource = nullptr;  // for Add and Change
};

struct TPublishCounts {
    int added = 0, changed = 0, removed = 0, unchanged = 0;
    int Writes() const { return added + changed + removed; }
};

struct TPublishPlan {
    std::vector<TPublishStep> steps;  // adds and changes in the resources' order, then removals
    int unchanged = 0;
};

// isOwn tells a resource a publish of this table made (IsOwnResourceName).
TPublishPlan PlanPublish(const std::vector<TPublishResource>& resources, const std::vector<TListedResource>& listed,
                         const std::function<bool(std::string_view name)>& isOwn);

// "Published to URL: 3 added, 1 changed, 2 removed, 204 unchanged".
std::string PublishSummary(const std::string& url, const TPublishCounts& counts);

// What a publish that stopped had written: "Written before it stopped: 2
// added, 0 changed, 0 removed; the next publish writes the rest."
std::string PublishStopReport(const TPublishCounts& done);

}  // namespace hollin
