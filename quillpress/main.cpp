// The converter program: one argument, the argument file.
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: quillpress ARGUMENT_FILE\n");
        return 1;
    }
    std::fprintf(stderr, "quillpress: conversion is not built yet\n");
    return 1;
}
