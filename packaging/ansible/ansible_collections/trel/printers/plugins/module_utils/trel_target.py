# -*- coding: utf-8 -*-
# GNU General Public License v3.0+ (see COPYING or https://www.gnu.org/licenses/gpl-3.0.txt)
"""The printer options every trel.printers module takes, and the trel arguments they become."""

from __future__ import absolute_import, division, print_function

__metaclass__ = type

TARGET_ARGUMENTS = dict(
    printer=dict(type="str"),
    printer_list=dict(type="path"),
    port=dict(type="str"),
    model=dict(type="str"),
    trel=dict(type="path", default="trel"),
)


def target_args(params):
    """--printer / --printer-list / --port --model as the module's parameters give them."""
    args = []
    if params.get("printer") is not None:
        args += ["--printer", params["printer"]]
    if params.get("printer_list") is not None:
        args += ["--printer-list", params["printer_list"]]
    if params.get("port") is not None:
        args += ["--port", params["port"], "--model", params["model"]]
    return args
