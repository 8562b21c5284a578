'''A stand-in for the desktop portal's Inhibit on a test's own session bus: Inhibit makes a
request object whose Close() ends the hold; python3-dbusmock logs every call, the request's
Close among them.'''

import dbus

BUS_NAME = 'org.freedesktop.portal.Desktop'
MAIN_OBJ = '/org/freedesktop/portal/desktop'
MAIN_IFACE = 'org.freedesktop.portal.Inhibit'
SYSTEM_BUS = False

REQUEST = '/org/freedesktop/portal/desktop/request/1_1/rerazoz'


def inhibit(self, window, flags, options):
    self.AddObject(REQUEST, 'org.freedesktop.portal.Request', {}, [('Close', '', '', '')])
    return dbus.ObjectPath(REQUEST)


def load(mock, parameters):
    mock.AddMethod(MAIN_IFACE, 'Inhibit', 'sua{sv}', 'o', inhibit)
