#!/usr/bin/python
# -*- coding: utf-8 -*-
# GNU General Public License v3.0+ (see COPYING or https://www.gnu.org/licenses/gpl-3.0.txt)
"""Update a printer's firmware with `trel firmware update --min-version`."""

from __future__ import absolute_import, division, print_function

__metaclass__ = type

DOCUMENTATION = r"""
---
module: firmware
short_description: Bring a printer's firmware to a version
description:
  - Runs C(trel firmware update FILE --min-version VERSION) on the host. A printer that
    already reports I(min_version) or newer is skipped and nothing is sent (not changed).
  - After the update the printer's version is read again once it is back; a printer that does
    not report I(min_version) or newer fails the task.
  - Versions compare part by part, numbers as numbers, then text (C(1.10) is newer than
    C(1.9); C(1.2 Beta) is older than C(1.2)).
  - Check mode is not supported, as a printer's version cannot be compared without asking it
    the way the update does.
version_added: "1.0.0"
options:
  src:
    description:
      - The firmware image or update package on the host.
    type: path
    required: true
  min_version:
    description:
      - The version the printer must report afterwards; a printer on it or newer is skipped.
    type: str
    required: true
extends_documentation_fragment:
  - trel.printers.target
author:
  - Trel Utility developers
"""

EXAMPLES = r"""
- name: Line printers run firmware 1.4.0 or newer
  trel.printers.firmware:
    printer: "3"
    src: /srv/firmware/oak300-1.4.0.bin
    min_version: 1.4.0
"""

RETURN = r"""
version:
  description: The version the printer reports after the task (before it, when skipped).
  returned: success
  type: str
  sample: 1.4.0
"""

from ansible.module_utils.basic import AnsibleModule
from ansible_collections.trel.printers.plugins.module_utils.trel_target import TARGET_ARGUMENTS, target_args


def main():
    module = AnsibleModule(
        argument_spec=dict(
            src=dict(type="path", required=True),
            min_version=dict(type="str", required=True),
            **TARGET_ARGUMENTS
        ),
        required_one_of=[("printer", "port")],
        mutually_exclusive=[("printer", "port")],
        required_together=[("port", "model")],
        supports_check_mode=False,
    )
    params = module.params
    args = [params["trel"], "firmware", "update", params["src"], "--quiet",
            "--min-version", params["min_version"]]
    args += target_args(params)
    rc, out, err = module.run_command(args)
    if rc != 0:
        module.fail_json(msg=err.strip() or "trel exited %d" % rc, rc=rc, stdout=out, stderr=err)
    # "skipped: firmware 1.4.2 is 1.4.0 or newer" or "updated: firmware 1.4.0"
    line = out.strip().splitlines()[-1] if out.strip() else ""
    skipped = line.startswith("skipped:")
    version = line.split("firmware ", 1)[1].split(" ", 1)[0] if "firmware " in line else None
    module.exit_json(changed=not skipped, version=version, rc=rc, stdout=out, stderr=err)


if __name__ == "__main__":
    main()
