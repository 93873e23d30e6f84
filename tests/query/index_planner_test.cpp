// The index planner on its own: which leaves an index answers (and which
// index), the shape it plans, and the key positions of the ranges, over a
// table whose Age keys are known position by position: two blank keys
// first, then the ages 0 to 9 at positions 3 to 12.
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/data/larch_scopes.h"
#include "query/filter/index_planner.h"
#include "query/filter/record_set_builder.h"
#include "tests/query/filter_fixtures.h"
#include "tests/support/test_folder.h"

namespace larch {
namespace {

using test_support::Person;
using test_support::TestFolder;
using Node = std::unique_ptr<TExpressionNode>;
using Ranges = std::vector<KeyRange>;

class IndexPlannerTest : public ::testing::Test {
protected:
    void SetUp() override {
        test_support::CreatePeopleTable(folder.path(), true);
        auto table = test_support::PeopleCursor(folder.path());
        table->Open();
        static const char* const names[] = {"Ann", "ANN", "Bob"};
        for (int i = 0; i < 12; ++i) {
            Person p;
            if (i >= 2) p.age = i - 2;  // records 1 and 2: no age
            p.firstName = names[i % 3];
            p.event = i % 2 ? "x" : "X";
            test_support::AddPerson(*table, p);
        }
        table->Close();
        file.SetFileName(folder / "People.DAT");
        file.Open();
    }

    Node Column(const std::string& name) const {
        auto column = MakeNode(node::Column, op::None, name);
        for (const TFieldDescriptor& f : file.Fields())
            if (f.name == name) SetColumnType(f, *column);
        return column;
    }
    static Node Int(int32_t v) {
        auto c = MakeNode(node::Constant, op::None, std::to_string(v));
        c->dataType = dtype::Integer;
        c->size = 4;
        c->SetInt32(v);
        return c;
    }
    static Node Real(double v) {
        auto c = MakeNode(node::Constant, op::None, std::to_string(v));
        c->dataType = dtype::Float;
        c->size = 8;
        c->SetDouble(v);
        return c;
    }
    static Node Text(const std::string& v) {
        auto c = MakeNode(node::Constant, op::None, v);
        c->dataType = dtype::String;
        c->size = static_cast<uint8_t>(v.size() + 1);
        c->SetString(v);
        return c;
    }
    static Node Null() {
        auto c = MakeNode(node::Constant, op::None, "NULL");
        c->isNull = true;
        return c;
    }
    static Node Bin(TOpCode code, Node left, Node right) {
        auto n = MakeNode(node::Binary, code, "");
        n->dataType = dtype::Boolean;
        n->left = std::move(left);
        n->right = std::move(right);
        return n;
    }
    static Node Un(TOpCode code, Node operand) {
        auto n = MakeNode(node::Unary, code, "");
        n->dataType = dtype::Boolean;
        n->left = std::move(operand);
        return n;
    }
    static Node Upper(Node operand) {
        auto n = MakeNode(node::Function, op::Upper, "UPPER");
        n->dataType = dtype::String;
        n->left = std::move(operand);
        return n;
    }
    // IN values and BETWEEN bounds chained through their right children.
    static Node Pred(TOpCode code, Node left, std::vector<Node> values) {
        auto n = MakeNode(node::ExtendedPredicate, code, "");
        n->dataType = dtype::Boolean;
        n->left = std::move(left);
        for (auto it = values.rbegin(); it != values.rend(); ++it) {
            (*it)->right = std::move(n->right);
            n->right = std::move(*it);
        }
        return n;
    }
    static std::vector<Node> Ints(std::initializer_list<int32_t> values) {
        std::vector<Node> nodes;
        for (int32_t v : values) nodes.push_back(Int(v));
        return nodes;
    }
    static Node Options(TOpCode code, bool caseInsensitive, uint8_t prefix, Node left, Node right) {
        auto n = Bin(code, std::move(left), std::move(right));
        n->nodeClass = node::CompareWithOptions;
        n->caseInsensitive = caseInsensitive;
        n->prefixLength = prefix;
        return n;
    }

    int SlotNamed(const std::string& name) {
        for (int slot = 0; slot <= file.Index().SecondaryCount(); ++slot)
            if (file.Index().SlotUsed(slot) && file.Index().IndexDisplayName(slot) == name) return slot;
        return -2;
    }

    TestFolder folder;
    TDataFile file;
};

TEST_F(IndexPlannerTest, LeavesAnIndexAnswersGetTheirIndexShapeAndKeyPositions) {
    struct Case {
        const char* what;
        std::function<Node()> build;
        const char* index;
        TLeafShape shape;
        Ranges ranges;
    };
    auto age = [this] { return Column("Age"); };
    const Case cases[] = {
        {"Age = 4", [&] { return Bin(op::Eq, age(), Int(4)); }, "Age", TLeafShape::Eq, {{7, 7}}},
        {"Age = 42", [&] { return Bin(op::Eq, age(), Int(42)); }, "Age", TLeafShape::Eq, {}},
        {"Age <> 4 (blanks too)", [&] { return Bin(op::Ne, age(), Int(4)); }, "Age", TLeafShape::Ne, {{1, 6}, {8, 12}}},
        // The ordering comparisons take a blank as 0.
        {"Age < 3 (blanks pass)", [&] { return Bin(op::Lt, age(), Int(3)); }, "Age", TLeafShape::Lt, {{1, 5}}},
        {"Age < 0 (nothing)", [&] { return Bin(op::Lt, age(), Int(0)); }, "Age", TLeafShape::Lt, {}},
        {"Age <= 0", [&] { return Bin(op::Le, age(), Int(0)); }, "Age", TLeafShape::Le, {{1, 3}}},
        {"Age > 3 (no blanks)", [&] { return Bin(op::Gt, age(), Int(3)); }, "Age", TLeafShape::Gt, {{7, 12}}},
        {"Age >= 9", [&] { return Bin(op::Ge, age(), Int(9)); }, "Age", TLeafShape::Ge, {{12, 12}}},
        {"Age >= -1 (blanks pass)", [&] { return Bin(op::Ge, age(), Int(-1)); }, "Age", TLeafShape::Ge, {{1, 12}}},
        {"Age = 4.0 (exact in a smallint)",
         [&] { return Bin(op::Eq, age(), Real(4.0)); },
         "Age",
         TLeafShape::Eq,
         {{7, 7}}},
        {"Age = NULL is blank", [&] { return Bin(op::Eq, age(), Null()); }, "Age", TLeafShape::Blank, {{1, 2}}},
        {"Age <> NULL is not blank",
         [&] { return Bin(op::Ne, age(), Null()); },
         "Age",
         TLeafShape::NotBlank,
         {{3, 12}}},
        {"Age IS BLANK", [&] { return Un(op::IsBlank, age()); }, "Age", TLeafShape::Blank, {{1, 2}}},
        {"Age IS NOT BLANK", [&] { return Un(op::IsNotBlank, age()); }, "Age", TLeafShape::NotBlank, {{3, 12}}},
        {"Age IN (7, 2, 5)",
         [&] {
             return Pred(op::In, age(), Ints({7, 2, 5}));
         },
         "Age",
         TLeafShape::In,
         {{5, 5}, {8, 8}, {10, 10}}},
        {"Age IN (3, 4) merges",
         [&] {
             return Pred(op::In, age(), Ints({3, 4}));
         },
         "Age",
         TLeafShape::In,
         {{6, 7}}},
        {"Age NOT IN (2, 5)",
         [&] {
             return Pred(op::NotIn, age(), Ints({2, 5}));
         },
         "Age",
         TLeafShape::NotIn,
         {{1, 4}, {6, 7}, {9, 12}}},
        {"Age BETWEEN 2 AND 4 (no blanks)",
         [&] {
             return Pred(op::Between, age(), Ints({2, 4}));
         },
         "Age",
         TLeafShape::Between,
         {{5, 7}}},
        {"Age BETWEEN -1 AND 1 (blanks pass)",
         [&] {
             return Pred(op::Between, age(), Ints({-1, 1}));
         },
         "Age",
         TLeafShape::Between,
         {{1, 4}}},
        {"Age NOT BETWEEN 2 AND 4",
         [&] {
             return Pred(op::NotBetween, age(), Ints({2, 4}));
         },
         "Age",
         TLeafShape::NotBetween,
         {{1, 4}, {8, 12}}},
        // Strings: the index with the comparison's case rule.
        {"Event = 'x' (case-sensitive index)",
         [&] { return Bin(op::Eq, Column("Event"), Text("x")); },
         "EventCS",
         TLeafShape::Eq,
         {{7, 12}}},
        {"UPPER(Event) = 'X' (case-insensitive index)",
         [&] { return Bin(op::Eq, Upper(Column("Event")), Text("X")); },
         "EventCI",
         TLeafShape::Eq,
         {{1, 12}}},
        {"Event = 'x' ignoring case",
         [&] { return Options(op::Eq, true, 0, Column("Event"), Text("x")); },
         "EventCI",
         TLeafShape::Eq,
         {{1, 12}}},
        {"Event <> 'X' exactly",
         [&] { return Options(op::Ne, false, 0, Column("Event"), Text("X")); },
         "EventCS",
         TLeafShape::Ne,
         {{7, 12}}},
        {"FirstName starting 'B' ignoring case",
         [&] { return Options(op::Eq, true, 1, Column("FirstName"), Text("b")); },
         "FirstName",
         TLeafShape::Eq,
         {{9, 12}}},
        {"IndexField >= 11 (the primary index)",
         [&] { return Bin(op::Ge, Column("IndexField"), Int(11)); },
         "Primary",
         TLeafShape::Ge,
         {{11, 12}}},
    };
    TReadScope read(file);
    TIndexPlanner planner(file, TCompareLanguage{file.Header().language, file.Header().sublanguage});
    for (const Case& c : cases) {
        Node node = c.build();
        TLeafPlan plan;
        ASSERT_TRUE(planner.Plan(*node, plan)) << c.what;
        EXPECT_EQ(plan.slot, SlotNamed(c.index)) << c.what;
        EXPECT_EQ(plan.shape, c.shape) << c.what;
        uint32_t keys = 0;
        EXPECT_EQ(planner.Ranges(plan, &keys), c.ranges) << c.what;
        EXPECT_EQ(keys, 12u) << c.what;
    }
}

TEST_F(IndexPlannerTest, LeavesNoIndexAnswersAreRefused) {
    struct Case {
        const char* what;
        std::function<Node()> build;
    };
    const Case cases[] = {
        {"a fraction in a smallint", [&] { return Bin(op::Eq, Column("Age"), Real(4.5)); }},
        {"beyond a smallint", [&] { return Bin(op::Eq, Column("Age"), Int(70000)); }},
        {"text against a number", [&] { return Bin(op::Eq, Column("Age"), Text("4")); }},
        {"a column on both sides", [&] { return Bin(op::Eq, Column("Age"), Column("Age")); }},
        {"a column without an index", [&] { return Bin(op::Eq, Column("Notes"), Text("a")); }},
        {"case-sensitive on a case-insensitive index only",
         [&] { return Bin(op::Eq, Column("FirstName"), Text("Ann")); }},
        {"UPPER of a number", [&] { return Bin(op::Eq, Upper(Column("Age")), Int(1)); }},
        {"UPPER compared with NULL", [&] { return Bin(op::Eq, Upper(Column("Event")), Null()); }},
        {"an ordering comparison with NULL", [&] { return Bin(op::Lt, Column("Age"), Null()); }},
        {"NOT (left to the caller)", [&] { return Un(op::Not, Bin(op::Eq, Column("Age"), Int(1))); }},
        {"AND (left to the caller)",
         [&] { return Bin(op::And, Bin(op::Eq, Column("Age"), Int(1)), Bin(op::Eq, Column("Age"), Int(2))); }},
        {"a bare column", [&] { return Column("Married"); }},
        {"BETWEEN with one bound", [&] { return Pred(op::Between, Column("Age"), Ints({2})); }},
        {"IN with a NULL value",
         [&] {
             std::vector<Node> v;
             v.push_back(Int(2)), v.push_back(Null());
             return Pred(op::In, Column("Age"), std::move(v));
         }},
        {"LIKE", [&] { return Pred(op::Like, Column("Event"), {}); }},
    };
    TReadScope read(file);
    TIndexPlanner planner(file, TCompareLanguage{file.Header().language, file.Header().sublanguage});
    for (const Case& c : cases) {
        Node node = c.build();
        TLeafPlan plan;
        EXPECT_FALSE(planner.Plan(*node, plan)) << c.what;
    }
}

TEST_F(IndexPlannerTest, CaseSensitiveEqualityOffersTheCandidatesOfTheCaseInsensitiveIndex) {
    TReadScope read(file);
    TIndexPlanner planner(file, TCompareLanguage{file.Header().language, file.Header().sublanguage});
    // FirstName: Ann, ANN, Bob in turn; its only index ignores case.
    TLeafPlan plan;
    Node eq = Bin(op::Eq, Column("FirstName"), Text("Ann"));
    ASSERT_TRUE(planner.PlanCandidates(*eq, plan));
    EXPECT_EQ(plan.slot, SlotNamed("FirstName"));
    EXPECT_EQ(plan.shape, TLeafShape::Eq);
    uint32_t keys = 0;
    EXPECT_EQ(planner.Ranges(plan, &keys), (Ranges{{1, 8}}));  // Ann and ANN alike
    // Not for a column with an exact index, nor for UPPER, nor for ordering.
    TLeafPlan other;
    Node exact = Bin(op::Eq, Column("Event"), Text("x"));
    EXPECT_FALSE(planner.PlanCandidates(*exact, other));
    Node upper = Bin(op::Eq, Upper(Column("FirstName")), Text("ANN"));
    EXPECT_FALSE(planner.PlanCandidates(*upper, other));
    Node less = Bin(op::Lt, Column("FirstName"), Text("B"));
    EXPECT_FALSE(planner.PlanCandidates(*less, other));
}

TEST(IndexPlannerRanges, IntersectNormalizeComplementAndCount) {
    struct Case {
        const char* what;
        Ranges result, expected;
    };
    const Case cases[] = {
        {"intersect overlapping", TIndexPlanner::Intersect({{1, 5}, {8, 10}}, {{4, 9}}), {{4, 5}, {8, 9}}},
        {"intersect disjoint", TIndexPlanner::Intersect({{1, 2}}, {{3, 4}}), {}},
        {"intersect with nothing", TIndexPlanner::Intersect({}, {{1, 4}}), {}},
        {"normalize sorts, merges touching and overlapping",
         TIndexPlanner::Normalize({{8, 9}, {1, 3}, {4, 5}, {2, 2}}, 20),
         {{1, 5}, {8, 9}}},
        {"normalize clips to n and drops empty ranges",
         TIndexPlanner::Normalize({{0, 0}, {5, 4}, {9, 30}, {31, 40}}, 12),
         {{9, 12}}},
        {"complement inside", TIndexPlanner::Complement({{3, 4}, {7, 7}}, 10), {{1, 2}, {5, 6}, {8, 10}}},
        {"complement of everything", TIndexPlanner::Complement({{1, 10}}, 10), {}},
        {"complement of nothing", TIndexPlanner::Complement({}, 3), {{1, 3}}},
        {"complement of an empty index", TIndexPlanner::Complement({}, 0), {}},
    };
    for (const Case& c : cases) EXPECT_EQ(c.result, c.expected) << c.what;
    EXPECT_EQ(TIndexPlanner::Count({{1, 5}, {8, 9}}), 7u);
    EXPECT_EQ(TIndexPlanner::Count({}), 0u);
}

TEST_F(IndexPlannerTest, VerdictsOfLogicalTrees) {
    struct Case {
        const char* what;
        std::function<Node()> build;
        TIndexVerdict root;
    };
    auto answered = [&] { return Bin(op::Eq, Column("Age"), Int(4)); };
    auto unanswered = [&] { return Bin(op::Eq, Column("Notes"), Text("a")); };
    const Case cases[] = {
        {"a leaf an index answers", answered, verdict::Full},
        {"a leaf none answers", unanswered, verdict::None},
        {"AND of two answered", [&] { return Bin(op::And, answered(), answered()); }, verdict::Full},
        {"AND of one answered", [&] { return Bin(op::And, unanswered(), answered()); }, verdict::Partial},
        {"AND of none answered", [&] { return Bin(op::And, unanswered(), unanswered()); }, verdict::None},
        {"OR of two answered", [&] { return Bin(op::Or, answered(), answered()); }, verdict::Full},
        {"OR of one answered", [&] { return Bin(op::Or, answered(), unanswered()); }, verdict::None},
        {"NOT of an answered leaf", [&] { return Un(op::Not, answered()); }, verdict::Full},
        {"NOT of a partial AND", [&] { return Un(op::Not, Bin(op::And, unanswered(), answered())); }, verdict::Partial},
    };
    TReadScope read(file);
    for (const Case& c : cases) {
        Node tree = c.build();
        EXPECT_EQ(AssignVerdicts(*tree, file, false), c.root) << c.what;
        EXPECT_EQ(tree->indexVerdict, c.root) << c.what;
    }
    // The usable side of an AND goes first.
    Node tree = Bin(op::And, unanswered(), answered());
    AssignVerdicts(*tree, file, false);
    EXPECT_EQ(tree->left->indexVerdict, verdict::Full);
    EXPECT_EQ(tree->right->indexVerdict, verdict::None);
}

}  // namespace
}  // namespace larch
