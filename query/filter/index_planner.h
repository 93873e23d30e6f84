// TIndexPlanner: which conditions an index of a data file answers, and the
// ranges of key positions that pass them.
//
// A leaf the planner answers is a comparison of a column (or UPPER of a
// column) with a constant, a comparison with options, "is blank" and "is not
// blank", IN, NOT IN, BETWEEN and NOT BETWEEN, over a column whose index (the
// primary, then the secondary indexes in order) has the column as its first,
// ascending field, with the comparison's case sensitivity for strings; the
// constants must be representable in the field's key. Blank keys sort first;
// they belong to "<", "<=" and BETWEEN exactly when the zero value passes.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/data/data_file.h"
#include "query/expr/expression_eval.h"

namespace larch {

// Key bounds of one constant over the index's first field: every key with
// that value (or prefix) lies in [low, high].
struct TKeyBounds {
    std::vector<uint8_t> low, high;
};

// The comparison a leaf makes, as a shape of key ranges.
enum class TLeafShape { Eq, Ne, Lt, Le, Gt, Ge, Blank, NotBlank, In, NotIn, Between, NotBetween };

// What an index can answer for one node.
struct TLeafPlan {
    int slot = -1;
    TLeafShape shape = TLeafShape::Eq;
    std::vector<TKeyBounds> values;
    bool blanks = false;  // ordering and BETWEEN: whether blank keys pass
};

// An inclusive range of key positions (1-based) in one index.
using KeyRange = std::pair<uint32_t, uint32_t>;

class TIndexPlanner {
public:
    TIndexPlanner(TDataFile& file, const TCompareLanguage& language) : m_file(file), m_language(language) {}

    // Whether an index answers `node` fully, and how.
    bool Plan(const TExpressionNode& node, TLeafPlan& plan);

    // The position ranges of the keys that pass a planned node.
    std::vector<KeyRange> Ranges(const TLeafPlan& plan, uint32_t* keyCount);

    // A case-sensitive "=" or IN over a string column whose only index for
    // it ignores case: the keys equal to the constant ignoring case hold
    // every record that can pass, so their range gives the candidates that
    // are then tested exactly.
    bool PlanCandidates(const TExpressionNode& node, TLeafPlan& plan) const;

    // Range arithmetic over sorted, disjoint ranges of an index of `n` keys:
    // the positions in both; the ranges clipped to 1..n, sorted and merged;
    // the positions in none; how many positions they hold.
    static std::vector<KeyRange> Intersect(const std::vector<KeyRange>& a, const std::vector<KeyRange>& b);
    static std::vector<KeyRange> Normalize(std::vector<KeyRange> ranges, uint32_t n);
    static std::vector<KeyRange> Complement(const std::vector<KeyRange>& ranges, uint32_t n);
    static uint64_t Count(const std::vector<KeyRange>& ranges);

private:
    enum class CaseRule { Any, Sensitive, Insensitive };

    // The column a node names (directly, or as UPPER's argument), if it is a
    // field of this data file.
    const TFieldDescriptor* ColumnOf(const TExpressionNode* node, bool* upper) const;

    int IndexFor(const TFieldDescriptor& field, CaseRule rule) const;

    CaseRule RuleFor(bool upper) const { return upper ? CaseRule::Insensitive : CaseRule::Sensitive; }

    bool Bounds(const TFieldDescriptor& field, int slot, const TExpressionNode* valueNode, bool upper,
                uint8_t prefixLength, TKeyBounds& bounds) const;

    bool PlanBlank(const TExpressionNode& node, TLeafPlan& plan) const;

    bool PlanComparison(const TExpressionNode& node, TLeafPlan& plan) const;

    bool PlanOptions(const TExpressionNode& node, TLeafPlan& plan) const;

    bool PlanPredicate(const TExpressionNode& node, TLeafPlan& plan) const;

    // Keys whose first field is blank (they sort first).
    uint32_t BlankCount(int slot);

    TDataFile& m_file;
    TCompareLanguage m_language;
};

}  // namespace larch
