// The address check of the support e-mail, as a table.
#include <gtest/gtest.h>

#include "zln/net/support_email.h"

namespace zln {
namespace {

TEST(email_address, the_check_follows_the_address_rules) {
    const struct {
        const char* address;
        bool valid;
    } cases[] = {
        {"pat@example.com", true},
        {"a@b.co", true},                   // one-letter local part, two-label domain
        {"first.last@mail.example.org", true},
        {"\"pat owner\"@example.com", true},  // a quoted local part may hold a blank
        {"\"pat\".owner@example.com", true},  // a dot after the quoted string goes on
        {"\"a\\ b\"@example.com", true},      // backslash and blank inside quotes
        {"", false},
        {"pat.example.com", false},          // no at sign
        {"@example.com", false},             // empty local part
        {"pat.@example.com", false},         // local part ending in a dot
        {"pat@localhost", false},            // domain without a dot
        {"pat@.example.com", false},         // domain starting with a dot
        {"pat@example..com", false},         // two dots in a row
        {"pat owner@example.com", false},    // blank in an unquoted local part
        {"pat@", false},
        {"pat(x)@example.com", false},       // a special outside quotes
        {"pat@exa;mple.com", false},
        {"\"pat@example.com", false},        // no closing quote
        {"\"pat\"x@example.com", false},     // neither at sign nor dot after the quote
        {"p\xe9t@example.com", false},       // bytes above 127 count as below the blank
        {"\"p\xe9t\"@example.com", false},
        {"pat@ex\x7f" "ample.com", false},
    };
    for (const auto& c : cases) EXPECT_EQ(c.valid, is_valid_email_address(c.address)) << c.address;
}

}  // namespace
}  // namespace zln
