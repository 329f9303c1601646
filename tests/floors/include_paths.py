"""Where each quoted include of the tree lives, and how it names its folder.

A header is named by its bare name in its own folder. From any other folder
it is named from the root its kind is built with:

- a floor of common/ from common/: "files/units.h", "records/layout.h";
- a header of the programs, the transform or the report library from the top
  of the tree ("generator/input/keyword_files.h", "postproc/ptmurve_run.h",
  "fft/fft.h", "report/plot.h");
- a header of tests/support/ from tests/ ("support/files.h"), another header
  of tests/ from the top of the tree ("tests/generator/...").

Used by check_floors.py (which checks that every include is so named) and by
name_include_folders.py (which names them so).
"""
import pathlib
import re

INCLUDE = re.compile(r'^(\s*#\s*include\s+")([^"]+)(")', re.M)
FOLDERS = ("common", "generator", "postproc", "fft", "report", "tests", "bench")
SKIPPED = ("corpus", "cases")


def source_files(root):
    """Every header and source of the tree's folders, as paths from the root."""
    files = []
    for folder in FOLDERS:
        for path in sorted((root / folder).rglob("*")):
            relative = path.relative_to(root)
            if path.suffix in (".h", ".cpp") and not set(relative.parts) & set(SKIPPED):
                files.append(relative)
    return files


class Headers:
    """The headers of the tree, found by path or by bare name."""

    def __init__(self, root):
        self.root = root
        self.paths = {path for path in source_files(root) if path.suffix == ".h"}
        self.by_name = {}
        for path in sorted(self.paths):
            self.by_name.setdefault(path.name, []).append(path)

    def resolve(self, including, name):
        """The header that `including` means by `name`, or None when it is
        none of the tree's (a system header) or cannot be told."""
        written = pathlib.PurePosixPath(name)
        beside = pathlib.Path(including.parent, *written.parts)
        if beside in self.paths:
            return beside
        if len(written.parts) > 1:
            for base in (pathlib.Path("common"), pathlib.Path("generator"),
                         pathlib.Path("tests"), pathlib.Path(".")):
                candidate = pathlib.Path(base, *written.parts)
                if candidate in self.paths:
                    return candidate
            return None
        candidates = self.by_name.get(name, [])
        if len(candidates) == 1:
            return candidates[0]
        # Two headers of one name (report_page.h, unit_numbers.h): the one of
        # the including file's program, as its include folders make it.
        program = including.parts[1] if including.parts[0] == "tests" else including.parts[0]
        mine = [path for path in candidates if path.parts[0] == program]
        return mine[0] if len(mine) == 1 else None


def qualified_name(including, header):
    """How `including` names `header`: by its bare name beside it, else from
    the root of its kind."""
    if header.parent == including.parent:
        return header.name
    top = header.parts[0]
    if top == "common":
        return "/".join(header.parts[1:])
    if top == "tests" and header.parts[1] == "support":
        return "/".join(header.parts[1:])
    return header.as_posix()


def includes_of(root, path):
    """(written name, header) for each quoted include of the file that is a
    header of the tree; header None when the name cannot be told."""
    found = []
    headers = Headers(root) if not isinstance(root, Headers) else root
    for match in INCLUDE.finditer((headers.root / path).read_text()):
        name = match.group(2)
        header = headers.resolve(path, name)
        if header is not None or pathlib.PurePosixPath(name).name in headers.by_name:
            found.append((name, header))
    return found
