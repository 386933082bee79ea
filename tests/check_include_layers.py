#!/usr/bin/env python3
"""Fails when an #include points up the stack of layers.

The library is one stack, lowest first: platform, foundation, edition table, Ruby bridge, subsystems,
extension. Three layers are stacks of folders themselves: the window system (core, controls, common controls,
dialogs, the class library, html), the dialogs (language, runtime, commands) and the Ruby bridge (call core,
application object, calls into the host, method table, method bodies). A file may include its own layer and the layers below it. The converter stands beside the
library on the platform alone. A file's layer is decided by its path (the longest matching prefix), so
new files and new subsystem folders need no change here; tests and the simulated host are not checked.

Usage: check_include_layers.py [source root]   (the root defaults to the folder above this script)
"""
import os
import re
import sys

# (path prefix, layer name, rank); the library's layers are ranked, the converter is apart.
LIBRARY_LAYERS = [
    ("platform/", "platform", 0),
    ("zln/foundation/", "foundation", 1),
    ("zln/editions/", "edition table", 2),
    ("zln/skp_ruby/", "Ruby bridge", 3),
    ("zln/", "subsystems", 4),
    ("extension/", "extension", 5),
]
CONVERTER = ("quillpress/", "converter")

# Stacks inside one layer, lowest first: a file may include its own folder and the folders below it. A file
# of the layer outside every listed folder is not checked against them.
INNER_STACKS = [
    ("window system", ["platform/win/core/", "platform/win/controls/", "platform/win/common_controls/",
                       "platform/win/dialogs/", "platform/win/afx/", "platform/win/html/"]),
    ("dialog stack", ["zln/dialog_language/", "zln/dialog_runtime/", "zln/dialog_commands/"]),
    ("Ruby bridge", ["zln/skp_ruby/call_core/", "zln/skp_ruby/application/", "zln/skp_ruby/host_calls/",
                     "zln/skp_ruby/method_table/", "zln/skp_ruby/methods/"]),
]
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".c", ".def", ".inc", ".y", ".l")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def layer_of(path):
    """(name, rank) of a path relative to the root; rank None for the converter, None when unchecked."""
    best = None
    for prefix, name, rank in LIBRARY_LAYERS:
        if path.startswith(prefix) and (best is None or len(prefix) > len(best[0])):
            best = (prefix, name, rank)
    if best:
        return best[1], best[2]
    if path.startswith(CONVERTER[0]):
        return CONVERTER[1], None
    return None


def resolve(root, including_file, kind, target):
    """The included file's path relative to the root: beside the including file first, else from the root."""
    if kind == '"':
        beside = os.path.normpath(os.path.join(os.path.dirname(including_file), target))
        if os.path.isfile(os.path.join(root, beside)):
            return beside
    return os.path.normpath(target)


def inner_rank(path):
    """(stack name, folder, rank) of a path inside one of the inner stacks, else None."""
    for stack, folders in INNER_STACKS:
        for rank, folder in enumerate(folders):
            if path.startswith(folder):
                return stack, folder, rank
    return None


def inner_upward(source_path, target_path):
    """The two folders when an include points up an inner stack, else None."""
    source, target = inner_rank(source_path), inner_rank(target_path)
    if source and target and source[0] == target[0] and target[2] > source[2]:
        return source[1].rstrip("/"), target[1].rstrip("/")
    return None


def is_allowed(source_layer, target_layer):
    if target_layer is None:
        return True  # outside every layer: the standard library, Ruby, generated files
    (source_name, source_rank), (target_name, target_rank) = source_layer, target_layer
    if source_rank is None:  # the converter: itself and the platform only
        return target_name == source_name or target_name == "platform"
    if target_rank is None:
        return False  # the library never includes the converter
    return target_rank <= source_rank


def upward_includes(root):
    top_folders = sorted({prefix.split("/")[0] for prefix, _, _ in LIBRARY_LAYERS} | {CONVERTER[0].rstrip("/")})
    for folder, dirs, files in (walk for top in top_folders for walk in os.walk(os.path.join(root, top))):
        dirs.sort()
        for file_name in sorted(files):
            if not file_name.endswith(SOURCE_SUFFIXES):
                continue
            path = os.path.relpath(os.path.join(folder, file_name), root).replace(os.sep, "/")
            source_layer = layer_of(path)
            if source_layer is None:
                continue
            with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
                for line_number, line in enumerate(f, 1):
                    match = INCLUDE.match(line)
                    if not match:
                        continue
                    target = resolve(root, path, match.group(1), match.group(2)).replace(os.sep, "/")
                    target_layer = layer_of(target)
                    if not is_allowed(source_layer, target_layer):
                        yield path, line_number, match.group(2), source_layer[0], target_layer[0]
                        continue
                    folders = inner_upward(path, target)
                    if folders:
                        yield path, line_number, match.group(2), folders[0], folders[1]


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    found = list(upward_includes(root))
    for path, line_number, target, source_name, target_name in found:
        print(f'{path}:{line_number}: #include "{target}": the {source_name} layer may not include the '
              f"{target_name} layer")
    if found:
        print(f"include layers: {len(found)} include(s) point up the stack. Lowest first: platform, foundation, "
              "edition table, Ruby bridge, subsystems, extension; the converter uses the platform only; inside the "
              "window system core, controls, common_controls, dialogs, afx, html; the dialog language, then the "
              "dialog runtime, then the dialog commands; in the Ruby bridge call_core, application, host_calls, "
              "method_table, methods. "
              "Move the declaration down, or let the higher layer register a hook with the lower one.")
        return 1
    print("include layers: every include points down the stack")
    return 0


if __name__ == "__main__":
    sys.exit(main())
