/* The grammar of dialog descriptions. Each action is one call into the loader's building state; the
   error productions report the common mistakes and let the parse resume at the next element. */
%require "3.5"
%define api.pure full
%define api.prefix {dlg_}
%define api.value.type {struct dcl_parse_value}
/* After a bad statement an error may end that element or start the next one's recovery; shifting it
   ends the element silently, which is the one wanted. */
%expect 1
%parse-param {zln::cl_dcl_loader& loader}
%lex-param {zln::cl_dcl_loader& loader}

%code requires {
namespace zln {
class cl_dcl_loader;
}
/* A token's value as plain data: its text stays with the loader, named by index. */
struct dcl_parse_value {
    int kind;
    int number;
    int text;
};
#define DLG_INITDEPTH 200
#define DLG_MAXDEPTH 200
}

%code provides {
int dlg_parse(zln::cl_dcl_loader& loader);
}

%code {
#include "zln/dialog_language/parsing/dialog_parser_actions.h"
using namespace zln::parser_actions;
#define YYINITDEPTH DLG_INITDEPTH
#define YYMAXDEPTH DLG_MAXDEPTH
}

%token T_COMMAND 257
%token T_COMMAND_VARIABLE 258
%token T_CONTROL 259
%token T_DIALOG 260
%token T_CONSTANT 261
%token T_INT_VARIABLE 262
%token T_DOUBLE_VARIABLE 263
%token T_DOUBLE_CONSTANT 264
%token T_LOCAL_VARIABLE 265
%token T_STRING 266
%token T_BQSTRING 267
%token T_STRING_VARIABLE 268
%token T_VALUE_TABLE 269
%token T_MEMBER 270

%%

description: element_list ;

element_list: %empty | element_list element ;

element: block
       | statement
       | missing_semicolon
       | bad_statement ';'
       | bad_statement error
       | bad_statement
       ;

block: item_head '{' element_list '}'   { close_item(loader); }
     | '{' element_list '}'             { error(loader, "Unexpected '{}' group. Not preceeded by : dialog or a control name."); }
     ;

item_head: T_CONTROL                    { open_control(loader, $1); }
         | T_STRING ':' T_DIALOG        { open_dialog_head(loader, $1); }
         | T_STRING ':' T_CONTROL       { open_named_control(loader, $1, $3); }
         | T_STRING ':' T_STRING        { open_named_include(loader, $1, $3); }
         ;

statement: T_INT_VARIABLE '=' T_CONSTANT ';'            { set_int(loader, $1, $3); }
         | T_DOUBLE_VARIABLE '=' T_CONSTANT ';'         { set_double(loader, $1, $3); }
         | T_DOUBLE_VARIABLE '=' T_DOUBLE_CONSTANT ';'  { set_double(loader, $1, $3); }
         | T_STRING_VARIABLE '=' T_CONSTANT ';'         { set_string(loader, $1, $3); }
         | T_STRING_VARIABLE '=' T_DOUBLE_CONSTANT ';'  { set_string(loader, $1, $3); }
         | T_STRING_VARIABLE '=' T_BQSTRING ';'         { set_string(loader, $1, $3); }
         | T_STRING_VARIABLE '=' T_STRING ';'           { set_quoted_string(loader, $1, $3); }
         | T_STRING_VARIABLE '=' T_STRING T_MEMBER ';'  { member_not_allowed(loader, $3, $4); }
         | T_COMMAND_VARIABLE { start_command_list(loader, $1); } '{' command_list '}' { end_command_list(loader); }
         | T_COMMAND_VARIABLE '=' { start_command_list(loader, $1); } command ';' { end_command_list(loader); }
         | T_VALUE_TABLE T_STRING '=' T_CONSTANT ';'    { add_value(loader, $2, $4); }
         | T_VALUE_TABLE '(' T_CONSTANT ')' T_STRING '=' T_CONSTANT ';'  { add_filtered_value(loader, $3, $5, $7); }
         | T_STRING ';'                                 { include_here(loader, $1); }
         ;

command_list: command ';' | command_list command ';' ;

command: T_COMMAND { start_command(loader, $1); } '(' argument_list ')'   { end_command(loader); }
       | T_LOCAL_VARIABLE '=' T_COMMAND { start_command(loader, $3, $1); } '(' argument_list ')'  { end_command(loader); }
       | '!' { start_print(loader); } argument  { end_command(loader); }
       | T_STRING                               { unknown_command(loader, $1); }
       ;

argument_list: %empty | argument | argument_list ',' argument ;

argument: T_LOCAL_VARIABLE     { add_parameter(loader, $1, 2); }
        | T_DOUBLE_CONSTANT    { add_parameter(loader, $1, 1); }
        | T_CONSTANT           { add_parameter(loader, $1, 1); }
        | T_STRING             { add_parameter(loader, $1, 1); }
        ;

missing_semicolon: T_BQSTRING stray_token   { error(loader, "Missing semicolon after string", $1); }
     | T_STRING stray_token                 { error(loader, "Missing semicolon after string", $1); }
     | T_CONTROL stray_token                { error(loader, "Missing semicolon"); }
     | T_INT_VARIABLE '=' T_CONSTANT stray_token          { error(loader, "Missing semicolon after int constant", $3); }
     | T_DOUBLE_VARIABLE '=' T_CONSTANT stray_token       { error(loader, "Missing semicolon after int value", $3); }
     | T_DOUBLE_VARIABLE '=' T_DOUBLE_CONSTANT stray_token  { error(loader, "Missing semicolon after real value", $3); }
     | T_STRING_VARIABLE '=' T_CONSTANT stray_token       { error(loader, "Missing semicolon after int constant", $3); }
     | T_STRING_VARIABLE '=' T_DOUBLE_CONSTANT stray_token  { error(loader, "Missing semicolon after real constant", $3); }
     | T_STRING_VARIABLE '=' T_BQSTRING stray_token       { error(loader, "Missing semicolon after translated string", $3); }
     | T_STRING_VARIABLE '=' T_STRING stray_token         { error(loader, "Missing semicolon after string constant", $3); }
     ;

stray_token: T_DOUBLE_CONSTANT { release(loader, $1); } | T_CONSTANT { release(loader, $1); }
           | T_BQSTRING { release(loader, $1); } | T_STRING { release(loader, $1); }
           | T_CONTROL | T_INT_VARIABLE | T_DOUBLE_VARIABLE | T_STRING_VARIABLE
           ;

/* Once recovering, each token dropped shifts the error token again; only the error that started the
   recovery still has its look-ahead pending, and only it is reported. */
bad_statement: error                          { if (yychar != DLG_EMPTY) error(loader, "Unknown Syntax error in dialog"); }
     | T_DOUBLE_VARIABLE '=' T_STRING         { error(loader, "Cannot set this variable to a string. Floating point value expected.", $3); }
     | T_INT_VARIABLE '=' T_DOUBLE_CONSTANT   { error(loader, "Cannot set this variable to a floating point value. Integer value expected.", $3); }
     | T_INT_VARIABLE '=' T_STRING            { error(loader, "Cannot set this variable to a string. Integer value expected.", $3); }
     | T_STRING '=' T_DOUBLE_CONSTANT         { error(loader, "Unknown variable to left of '='", $1); }
     | T_STRING '=' T_STRING                  { error(loader, "Unknown variable to left of '='", $1); }
     | T_STRING '=' T_CONSTANT                { error(loader, "Unknown variable to left of '='", $1); }
     | T_VALUE_TABLE '(' bad_filter           { bad_filter(loader, $3); }
     ;

bad_filter: T_STRING | T_BQSTRING | T_DOUBLE_CONSTANT | T_CONSTANT ;

%%
