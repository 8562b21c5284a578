'''A stand-in for the desktop's screen saver service on a test's own session bus: Inhibit gives
a cookie, UnInhibit takes one back; python3-dbusmock logs every call.'''

BUS_NAME = 'org.freedesktop.ScreenSaver'
MAIN_OBJ = '/org/freedesktop/ScreenSaver'
MAIN_IFACE = 'org.freedesktop.ScreenSaver'
SYSTEM_BUS = False

COOKIE = 4242


def load(mock, parameters):
    mock.AddMethods(MAIN_IFACE, [
        ('Inhibit', 'ss', 'u', f'ret = {COOKIE}'),
        ('UnInhibit', 'u', '', ''),
    ])
