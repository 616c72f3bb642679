#pragma once
// USB identities read from sysfs. TREL_SYSFS_ROOT, when set, is put in front of /sys so tests
// can point the reads at a fixture tree.
#include <QString>

QString SysfsRoot(); // "" or the TREL_SYSFS_ROOT prefix, without a trailing "/"

// "VID_vvvv&PID_pppp" (upper-case hex) from a USB device folder's idVendor and idProduct;
// empty when either is missing or not four hex digits.
QString UsbIdentityOfDeviceFolder(const QString &folder);

// The identity of the USB printer a "USB" descriptor opens (/dev/usb/lpN, found through
// /sys/class/usbmisc/lpN/device, whose parent is the USB device); TREL_USB_VIDPID when set.
// Empty when there is none.
QString UsbPrinterIdentity();
