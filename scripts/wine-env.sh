# Sourced by the scripts that run Windows programs under Wine. Everything lives in
# the project's own folder (build/wine by default): a private prefix that is never
# the user's own, and a generated zh_CN locale so that Wine's ANSI code page is 936.
TESSALY_ROOT=${TESSALY_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
export TESSALY_WINE_DIR=${TESSALY_WINE_DIR:-$TESSALY_ROOT/build/wine}
export WINEPREFIX=${WINEPREFIX_OVERRIDE:-$TESSALY_WINE_DIR/prefix}
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export LOCPATH=$TESSALY_WINE_DIR/locale
export LANG=zh_CN.UTF-8

wine_env_prepare() {
  mkdir -p "$TESSALY_WINE_DIR"
  if [ ! -d "$LOCPATH/zh_CN.UTF-8" ]; then
    mkdir -p "$LOCPATH"
    localedef -i zh_CN -f UTF-8 "$LOCPATH/zh_CN.UTF-8" >/dev/null 2>&1 || true
  fi
  if [ ! -f "$WINEPREFIX/.tessaly-ready-win10" ]; then
    (
      flock 9
      if [ ! -f "$WINEPREFIX/.tessaly-ready-win10" ]; then
        rm -rf "$WINEPREFIX"
        DISPLAY= wineboot -u >"$TESSALY_WINE_DIR/boot.log" 2>&1 || true
        # The Windows users have: a 64-bit prefix without 32-bit Wine reports
        # Windows 7 otherwise.
        DISPLAY= wine winecfg -v win10 >/dev/null 2>&1 || true
        wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v SimSun /d 'WenQuanYi Micro Hei' /f >/dev/null 2>&1
        wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'Microsoft YaHei' /d 'WenQuanYi Micro Hei' /f >/dev/null 2>&1
        wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v '微软雅黑' /d 'WenQuanYi Micro Hei' /f >/dev/null 2>&1
        wineserver -w
        touch "$WINEPREFIX/.tessaly-ready-win10"
      fi
    ) 9>"$TESSALY_WINE_DIR/prefix.lock"
  fi
}
