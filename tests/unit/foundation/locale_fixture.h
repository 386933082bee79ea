#pragma once
// Sets the user's locale conventions for one test and restores them afterwards.
#include "zln/foundation/system/locale_record.h"
#include "zln/foundation/text/number_formatting.h"

namespace zln::test {

// English (United States) as Windows reports it.
inline locale_record point_decimal_locale() { return locale_record{}; }

// German (Germany) as Windows reports it: "1.234,50 €", "-1.234,50 €".
inline locale_record comma_decimal_locale() {
    locale_record r;
    r.decimal_separator = ",";
    r.thousands_separator = ".";
    r.currency_symbol = "\x80";  // the euro sign of Windows-1252
    r.currency_decimal_separator = ",";
    r.currency_thousands_separator = ".";
    r.positive_currency_order = 3;
    r.negative_currency_order = 8;
    return r;
}

class scoped_locale {
public:
    explicit scoped_locale(const locale_record& record) : saved_(user_locale()) { apply(record); }
    ~scoped_locale() { apply(saved_); }
    scoped_locale(const scoped_locale&) = delete;
    scoped_locale& operator=(const scoped_locale&) = delete;

private:
    static void apply(const locale_record& record) {
        set_user_locale(record);
        init_currency_format(currency_format());
    }
    locale_record saved_;
};

}  // namespace zln::test
