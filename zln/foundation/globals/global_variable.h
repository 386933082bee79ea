#pragma once
// Typed global variables: every setting of the library is a named variable whose kind is fixed by
// the first letter of its name. The names are interface: dialog descriptions, the Ruby scripts and the
// settings files use them.
#include <memory>
#include <string>

#include "zln/foundation/text/color_text.h"
#include "zln/foundation/text/fpt.h"

namespace zln {

// The save types that have names; 0, 1, 6, 7 and 8 are memory-only variants.
enum save_type_name : int {
    SAVE_PROFILE = 2,
    SAVE_DATABASE = 3,
    OPTION_GLOBAL = 4,
    OPTION_NON_DATABASE_GLOBAL = 5,
};

bool is_profile_save_type(int save_type);

enum variable_kind : int { KIND_INT = 1, KIND_STRING = 2, KIND_DOUBLE = 3, KIND_FPT = 4, KIND_COLORREF = 5 };

class cl_variable_base {
public:
    cl_variable_base(std::string name, int kind, int save_type);
    virtual ~cl_variable_base() = default;
    cl_variable_base(const cl_variable_base&) = delete;
    cl_variable_base& operator=(const cl_variable_base&) = delete;

    // Conversions between kinds; the base answers as a kind that does not handle the operation.
    virtual int get_int_value() const { return 0; }
    virtual std::string get_string_value() const { return {}; }
    virtual double get_double_value() const { return 0; }
    virtual fpt get_fpt_value() const { return {}; }
    virtual COLORREF get_COLORREF_value() const { return 0; }
    virtual void set_variable_value_int(int) {}
    virtual void set_variable_value_string(const std::string&) {}
    virtual void set_variable_value_double(double) {}
    virtual void set_variable_value_fpt(const fpt&) {}
    virtual void set_variable_value_COLORREF(COLORREF) {}
    virtual void set_default_value_int(int) {}
    virtual void set_default_value_string(const std::string&) {}
    virtual void set_default_value_double(double) {}
    virtual void set_default_value_fpt(const fpt&) {}
    virtual void set_default_value_COLORREF(COLORREF) {}
    // Persistence by save type: only the profile save types are written or loaded here.
    virtual void save_global() = 0;
    virtual void load_global() = 0;
    virtual void reset_global_for_new_database() = 0;

    const std::string& get_display_string();
    // Takes only the persistent save types 2 to 5, and traces each change.
    void set_save_type(int save_type);

    const std::string& name() const { return name_; }
    int kind() const { return kind_; }
    int save_type() const { return save_type_; }
    bool is_changed() const { return changed_; }
    void set_changed() { changed_ = true; }
    const std::string& display_name() const { return display_name_; }

private:
    std::string display_name_;
    std::string name_;
    int kind_;
    int save_type_;
    bool changed_ = false;
};

class cl_variable_int : public cl_variable_base {
public:
    cl_variable_int(std::string name, int save_type, int initial);
    int get_int_value() const override;
    std::string get_string_value() const override;
    double get_double_value() const override;
    void set_variable_value_int(int v) override;
    void set_variable_value_string(const std::string& t) override;
    void set_variable_value_double(double v) override;
    void set_default_value_int(int v) override;
    void save_global() override;
    void load_global() override;
    void reset_global_for_new_database() override;

private:
    int value_;
    int default_value_;
};

class cl_variable_string : public cl_variable_base {
public:
    cl_variable_string(std::string name, int save_type, std::string initial);
    int get_int_value() const override;
    std::string get_string_value() const override;
    double get_double_value() const override;
    void set_variable_value_int(int v) override;
    void set_variable_value_string(const std::string& t) override;
    void set_variable_value_double(double v) override;
    void set_default_value_string(const std::string& t) override;
    void save_global() override;
    void load_global() override;
    void reset_global_for_new_database() override;

private:
    std::string value_;
    std::string default_value_;
};

class cl_variable_double : public cl_variable_base {
public:
    cl_variable_double(std::string name, int save_type, double initial);
    int get_int_value() const override;
    std::string get_string_value() const override;
    double get_double_value() const override;
    void set_variable_value_int(int v) override;
    void set_variable_value_string(const std::string& t) override;
    void set_variable_value_double(double v) override;
    void set_default_value_double(double v) override;
    void save_global() override;
    void load_global() override;
    void reset_global_for_new_database() override;

private:
    double value_;
    double default_value_ = 0;
};

class cl_variable_COLORREF : public cl_variable_base {
public:
    cl_variable_COLORREF(std::string name, int save_type, COLORREF initial);
    int get_int_value() const override;
    COLORREF get_COLORREF_value() const override;
    void set_variable_value_int(int v) override;
    void set_variable_value_string(const std::string& t) override;
    void set_variable_value_COLORREF(COLORREF c) override;
    void set_default_value_COLORREF(COLORREF c) override;
    void save_global() override;
    void load_global() override;
    void reset_global_for_new_database() override;

private:
    COLORREF value_;
    COLORREF default_value_ = 0;
};

class cl_variable_fpt : public cl_variable_base {
public:
    cl_variable_fpt(std::string name, int save_type, const fpt& initial);
    std::string get_string_value() const override;
    fpt get_fpt_value() const override;
    void set_variable_value_string(const std::string& t) override;
    void set_variable_value_fpt(const fpt& p) override;
    void set_default_value_fpt(const fpt& p) override;
    void save_global() override;
    void load_global() override;
    void reset_global_for_new_database() override;

private:
    fpt value_;
    fpt default_value_;
};

// The letter that decides a global's kind and name checks: "tplan_" names count as 's', "zlreports_"
// names as 'r', and the library's own globals whose fixed names break the letter rule count as their
// kind's letter; an empty name gives '\0'.
char global_type_letter(const std::string& name);

// A new variable of the kind the name's letter gives, holding that kind's zero value.
std::unique_ptr<cl_variable_base> make_variable_by_prefix(const std::string& name, int save_type);

// Name checks: true when the letter fits; otherwise one error trace line and false.
bool check_global_name_int(const std::string& name);
bool check_global_name_bool(const std::string& name);
bool check_global_name_double(const std::string& name);
bool check_global_name_String(const std::string& name);
bool check_global_name_fpt(const std::string& name);
bool check_global_name_COLORREF(const std::string& name);

void report_global_not_preset(const std::string& name);

// Per-name tracing of reads and writes stays off for every name.
bool is_global_tracing_on(const std::string& name);

// Writes a double as the globals do: "%.9g", with magnitudes under 1e-7 (and NaN) written as 0.
std::string global_double_text(double value);

}  // namespace zln
