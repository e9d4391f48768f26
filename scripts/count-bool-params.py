#!/usr/bin/env python3
"""Lists the places where bare booleans still stand for options.

  declarations: function declarations in headers whose parameter list holds
                two or more `bool` parameters;
  calls:        calls (in headers and sources) that pass two or more bare
                `true`/`false` arguments.

Tests, fuzz targets, benchmarks and build folders are left out. The regular
expressions are a rough count, not a parser: a signature that must keep its
bools (an override of an outside interface, a script-visible signature, a
stored field) still appears here.

usage: scripts/count-bool-params.py [decl|call|all] [top folder]
"""
import os
import re
import sys

SKIP = re.compile(r'(^|/)(tests|fuzz|bench|build[^/]*|\.git)(/|$)')
KEYWORDS = {'if', 'while', 'for', 'switch', 'return', 'sizeof', 'decltype'}
DECLARATION = re.compile(r'\b([A-Za-z_][\w:~]*)\s*\(([^()]*)\)\s*(const)?\s*(override|final|noexcept)?\s*[;{=:]')
BOOL_PARAMETER = re.compile(r'\bbool\b\s*&?\s*\w*\s*(=\s*\w+)?\s*(,|$)')
CALL = re.compile(r'\b([A-Za-z_][\w:]*)\s*\(')


def source_files(top):
    for folder, subfolders, names in os.walk(top):
        relative = os.path.relpath(folder, top)
        subfolders[:] = sorted(s for s in subfolders if not SKIP.search(os.path.join(relative, s)))
        for name in sorted(names):
            if name.endswith(('.h', '.cpp')):
                yield os.path.join(folder, name)


def strip_comments_and_strings(text):
    text = re.sub(r'//[^\n]*', '', text)
    text = re.sub(r'/\*.*?\*/', lambda m: '\n' * m.group(0).count('\n'), text, flags=re.S)
    return re.sub(r'"(\\.|[^"\\\n])*"', '""', text)


def top_level_arguments(text, start):
    depth, current, arguments = 1, '', []
    for c in text[start:]:
        if c in '([{':
            depth += 1
        elif c in ')]}':
            depth -= 1
            if depth == 0:
                break
        if c == ',' and depth == 1:
            arguments.append(current)
            current = ''
        else:
            current += c
    arguments.append(current)
    return arguments


def main():
    mode = sys.argv[1] if len(sys.argv) > 1 else 'all'
    top = sys.argv[2] if len(sys.argv) > 2 else '.'
    declarations, calls = [], []
    for path in source_files(top):
        with open(path, encoding='utf-8', errors='replace') as f:
            text = strip_comments_and_strings(f.read())
        relative = os.path.relpath(path, top)
        line_of = lambda offset: text.count('\n', 0, offset) + 1
        if path.endswith('.h'):
            for m in DECLARATION.finditer(text):
                if m.group(1) not in KEYWORDS and len(BOOL_PARAMETER.findall(m.group(2).strip())) >= 2:
                    declarations.append(f'{relative}:{line_of(m.start())} {m.group(1)}({" ".join(m.group(2).split())})')
        for m in CALL.finditer(text):
            if m.group(1) in KEYWORDS:
                continue
            arguments = top_level_arguments(text, m.end())
            if sum(a.strip() in ('true', 'false') for a in arguments) >= 2:
                calls.append(f'{relative}:{line_of(m.start())} {m.group(1)}({", ".join(a.strip() for a in arguments)})')
    if mode in ('all', 'decl'):
        print('\n'.join(declarations))
    if mode in ('all', 'call'):
        print('\n'.join(calls))
    print(f'declarations: {len(declarations)}  calls: {len(calls)}')


if __name__ == '__main__':
    main()
