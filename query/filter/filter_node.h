// TFilterNode: a node of the parse tree of a filter text, as TFilterParser
// builds it and TFilterExpr turns it into a filter buffer. (SQL expressions
// and decoded filter buffers are TExpressionNode trees.)
#pragma once

#include <cstdint>
#include <string>

#include "query/expr/expression_node.h"

namespace larch {

struct TFilterNode {
    enum Kind { Field = 0, Constant = 1, Operator = 2 };
    Kind kind = Constant;
    bool partial = false;  // a string constant ending in "*"
    TOpCode opCode = op::None;
    std::string value;          // field name, or the constant as written
    bool isNull = false;        // the NULL constant
    bool isString = false;      // a quoted constant
    bool fromBoolWord = false;  // the words for true and false: value "1" or "0"
    TFilterNode* left = nullptr;
    TFilterNode* right = nullptr;
};

}  // namespace larch
