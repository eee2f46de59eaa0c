#pragma once
// The failure of a reason paper's rule, in the user's words: a value refused before it reaches
// the databases (a text longer than its column), a paper not stored yet, a file not readable.
#include "data/RuleError.h"

namespace tv::reason {

class ReasonError : public tv::data::RuleError {
public:
    using RuleError::RuleError;
};

}  // namespace tv::reason
