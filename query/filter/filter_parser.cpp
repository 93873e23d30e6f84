// TFilterParser: recursive descent over the filter grammar.
#include "query/filter/filter_parser.h"

#include "dataset/dataset_errors.h"
#include "dataset/field_defs.h"

namespace larch {

namespace {

// Parentheses nested deeper than this are refused rather than recursed into.
constexpr int kMaxNesting = 200;

TOpCode ComparisonCode(TFilterToken token) {
    switch (token) {
        case TFilterToken::Eq: return op::Eq;
        case TFilterToken::Ne: return op::Ne;
        case TFilterToken::Gt: return op::Gt;
        case TFilterToken::Lt: return op::Lt;
        case TFilterToken::Ge: return op::Ge;
        default: return op::Le;
    }
}

}  // namespace

TFilterParser::TFilterParser(TFilterExpr& expr, const std::string& text) : m_expr(expr), m_lexer(text) {}

bool TFilterParser::AtWord(const char* word) const {
    return m_lexer.Token() == TFilterToken::Symbol && hollin::SameName(m_lexer.Text(), word);
}

const TFilterNode* TFilterParser::Parse() {
    m_lexer.Next();
    TFilterNode* root = Expression();
    if (m_lexer.Token() != TFilterToken::End) hollin::DatabaseError("Filter expression incorrectly terminated");
    return root;
}

std::vector<uint8_t> TFilterParser::BuildBuffer() { return m_expr.Build(Parse()); }

TFilterNode* TFilterParser::Operator(TOpCode code, TFilterNode* left, TFilterNode* right) {
    TFilterNode* node = m_expr.NewNode(TFilterNode::Operator);
    node->opCode = code;
    node->left = left;
    node->right = right;
    return node;
}

TFilterNode* TFilterParser::Expression() {
    TFilterNode* node = Conjunction();
    while (AtWord("OR")) {
        m_lexer.Next();
        node = Operator(op::Or, node, Conjunction());
    }
    return node;
}

TFilterNode* TFilterParser::Conjunction() {
    TFilterNode* node = Negation();
    while (AtWord("AND")) {
        m_lexer.Next();
        node = Operator(op::And, node, Negation());
    }
    return node;
}

TFilterNode* TFilterParser::Negation() {
    if (AtWord("NOT")) {
        m_lexer.Next();
        return Operator(op::Not, Comparison(), nullptr);
    }
    return Comparison();
}

TFilterNode* TFilterParser::Comparison() {
    TFilterNode* left = Primary();
    if (!m_lexer.IsComparison()) return left;
    TOpCode code = ComparisonCode(m_lexer.Token());
    m_lexer.Next();
    return Operator(code, left, Primary());
}

TFilterNode* TFilterParser::Primary() {
    TFilterNode* node = nullptr;
    switch (m_lexer.Token()) {
        case TFilterToken::Symbol:
            if (AtWord("NULL")) {
                node = m_expr.NewNode(TFilterNode::Constant);
                node->isNull = true;
                node->value = m_lexer.Text();
            } else if (hollin::SameName(m_lexer.Text(), m_trueWord) || hollin::SameName(m_lexer.Text(), m_falseWord)) {
                node = m_expr.NewNode(TFilterNode::Constant);
                node->fromBoolWord = true;
                node->value.assign(1, hollin::SameName(m_lexer.Text(), m_trueWord) ? '1' : '0');
            } else {
                node = m_expr.NewNode(TFilterNode::Field);
                node->value = m_lexer.Text();
            }
            break;
        case TFilterToken::Name:
            node = m_expr.NewNode(TFilterNode::Field);
            node->value = m_lexer.Text();
            break;
        case TFilterToken::Constant:
            node = m_expr.NewNode(TFilterNode::Constant);
            node->value = m_lexer.Text();
            node->isString = m_lexer.IsString();
            node->partial = node->isString && node->value.size() > 1 && node->value.back() == '*';
            break;
        case TFilterToken::LParen: {
            if (++m_depth > kMaxNesting) hollin::DatabaseError("Incorrectly formed filter expression");
            m_lexer.Next();
            node = Expression();
            if (m_lexer.Token() != TFilterToken::RParen) {
                hollin::DatabaseErrorFmt("')' expected but %s found", {m_lexer.Describe()});
            }
            --m_depth;
            break;
        }
        default: hollin::DatabaseErrorFmt("Expression expected but %s found", {m_lexer.Describe()});
    }
    m_lexer.Next();
    return node;
}

}  // namespace larch
