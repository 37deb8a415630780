#!/usr/bin/python3
"""Writes render/colourtables.inc from the colour maps as matplotlib
publishes them (matplotlib/_cm_listed.py): magma, inferno and viridis by
Nathaniel J. Smith, Stefan van der Walt and Eric Firing (CC0), twilight by
Bastian Bechtold. Run once; its output is kept in the tree.

    python3 data/makecolourtables.py > render/colourtables.inc
"""

import ast
import pathlib

import matplotlib

listed = pathlib.Path(matplotlib.__file__).parent / "_cm_listed.py"
tree = ast.parse(listed.read_text())
tables = {}
for node in tree.body:
    if isinstance(node, ast.Assign) and isinstance(node.targets[0], ast.Name):
        name = node.targets[0].id
        if name in ("_magma_data", "_inferno_data", "_viridis_data", "_twilight_data"):
            tables[name[1:-5]] = ast.literal_eval(node.value)

print("// Made by data/makecolourtables.py from matplotlib's published colour maps;")
print("// not to be edited by hand.")
for name in ("magma", "inferno", "viridis", "twilight"):
    rows = tables[name]
    print(f"constexpr std::array<std::array<float, 3>, {len(rows)}> {name}table{{{{")
    for r, g, b in rows:
        print(f"    {{{r!r}f, {g!r}f, {b!r}f}},")
    print("}};")
