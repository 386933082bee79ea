/*
 * Reads numbers typed in the user's form by rewriting them to the neutral form and passing that to
 * the C-style readers. It also holds a few small helpers, among them one that gives the calling
 * thread the C numeric conventions.
 */
#include "zln/foundation/text/number_text.h"

#include <langinfo.h>
#include <locale.h>
#include <stdlib.h>

#include <cmath>
#include <cstring>

#include "zln/foundation/text/c_numbers.h"
#include "zln/foundation/system/locale_record.h"
#include "zln/foundation/text/text_utilities.h"

namespace zln {

void remove_thousands_separators(std::string& text) {
    text = trim_blanks(text);
    replace_in_text(text, user_locale().thousands_separator, "");
}

double string_to_double_locale(const std::string& text) {
    std::string neutral = text;
    remove_thousands_separators(neutral);
    std::string decimal = user_locale().decimal_separator;
    // The grouping must be gone before this step. Where '.' groups and ',' is the decimal
    // separator, "1.234,5" becomes "1234,5" and then "1234.5"; in the other order the new point
    // would be removed as grouping.
    if (decimal != ".") replace_in_text(neutral, decimal, ".");
    return string_to_double(neutral);
}

int string_to_int_locale(const std::string& text) {
    std::string neutral = text;
    remove_thousands_separators(neutral);
    return string_to_int(neutral);
}

double string_to_double(const std::string& text) { return atof_text(text); }

int string_to_int(const std::string& text) { return atoi_text(text); }

char* copy_c_string(char* destination, const char* source) {
    // The added one copies the terminating zero. The two ranges must not overlap, as memcpy
    // requires.
    std::memcpy(destination, source, std::strlen(source) + 1);
    return destination;
}

bool is_near_zero(double value) { return std::fabs(value) <= 1e-7; }

void set_numeric_locale_c() {
    // Nothing is allocated when the conventions are already right, so repeated calls cost little.
    if (std::strcmp(nl_langinfo(RADIXCHAR), ".") == 0 && *nl_langinfo(THOUSEP) == '\0') return;
    locale_t current = uselocale(static_cast<locale_t>(0));
    // newlocale takes over the base it is given, so it gets a copy and not the locale in use. On
    // success the copy belongs to the result; on failure it is still ours to free.
    locale_t copy = duplocale(current);
    if (!copy) return;
    locale_t numeric_c = newlocale(LC_NUMERIC_MASK, "C", copy);
    if (!numeric_c) {
        freelocale(copy);
        return;
    }
    // The new locale is installed before the old one is freed, because a locale must not be freed
    // while the thread uses it.
    uselocale(numeric_c);
    // Free only a thread locale that an earlier call installed; a caller's own object is not ours.
    thread_local locale_t installed = static_cast<locale_t>(0);
    if (installed && installed == current) freelocale(installed);
    installed = numeric_c;
}

}  // namespace zln
