#!/usr/bin/python3
"""Validates a JSON document read from stdin against one of the schemas in docs/json/.

Usage: check_json.py SCHEMA_DIR SCHEMA_FILE. The schemas refer to each other by file name
(common.schema.json#/$defs/target), so every schema of the folder is preloaded. Prints the
first error and exits 1 when the document does not match.
"""
import json
import pathlib
import sys
import warnings

import jsonschema

warnings.simplefilter("ignore", DeprecationWarning)


def main():
    folder = pathlib.Path(sys.argv[1]).resolve()
    store = {}
    for path in folder.glob("*.schema.json"):
        store[path.as_uri()] = json.loads(path.read_text(encoding="utf-8"))
    schema_uri = (folder / sys.argv[2]).as_uri()
    schema = store[schema_uri]
    try:
        document = json.loads(sys.stdin.read())
    except json.JSONDecodeError as error:
        print(f"not JSON: {error}")
        return 1
    resolver = jsonschema.RefResolver(base_uri=schema_uri, referrer=schema, store=store)
    validator = jsonschema.Draft202012Validator(schema, resolver=resolver)
    errors = sorted(validator.iter_errors(document), key=lambda e: list(e.absolute_path))
    if errors:
        first = errors[0]
        print(f"{'/'.join(str(p) for p in first.absolute_path) or '(document)'}: {first.message}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
