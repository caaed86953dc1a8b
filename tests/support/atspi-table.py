#!/usr/bin/python3
"""Prints, as JSON, the first table that the desktop's screen readers see through AT-SPI
with `rows` rows: its rows, columns, column headings and the text of its cells; when
there is none yet, the row counts of the tables there are.

Usage: atspi-table.py ROWS   (with the session bus of the program to read)
"""
import json
import sys

import gi

gi.require_version('Atspi', '2.0')
from gi.repository import Atspi, GLib  # noqa: E402


def tables(node, depth=0):
    """Every table under a node of the tree."""
    if node is None or depth > 80:
        return
    try:
        if node.get_role() == Atspi.Role.TABLE:
            yield node
            return
        children = [node.get_child_at_index(i) for i in range(node.get_child_count())]
    except GLib.Error:
        return  # a node that went away while it was read
    for child in children:
        yield from tables(child, depth + 1)


def text_of(node):
    """The text a screen reader reads for a node: its own text, else its children's."""
    try:
        text = Atspi.Text.get_text(node, 0, -1)
    except Exception:  # no text of its own
        text = ''
    if text.strip().replace('\ufffc', ''):
        return ' '.join(text.replace('\ufffc', ' ').split())
    parts = [text_of(node.get_child_at_index(i)) for i in range(node.get_child_count())]
    return ' '.join(part for part in parts if part) or (node.get_name() or '')


def read_table(table):
    rows, columns = Atspi.Table.get_n_rows(table), Atspi.Table.get_n_columns(table)
    headings = [text_of(Atspi.Table.get_accessible_at(table, 0, c)) for c in range(columns)]
    heading_roles = [Atspi.Table.get_accessible_at(table, 0, c).get_role_name() for c in range(columns)]
    cells = [[text_of(Atspi.Table.get_accessible_at(table, r, c)) for c in range(columns)]
             for r in range(1, rows)]
    return {'rows': rows, 'columns': columns, 'headings': headings,
            'headingRoles': heading_roles, 'cells': cells}


def main():
    wanted = int(sys.argv[1])
    seen = []
    for table in tables(Atspi.get_desktop(0)):
        seen.append(Atspi.Table.get_n_rows(table))
        if seen[-1] == wanted:
            print(json.dumps(read_table(table), ensure_ascii=False))
            return
    print(json.dumps({'seen': seen}))


sys.exit(main())
