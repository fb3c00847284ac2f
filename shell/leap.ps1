# leap for PowerShell: runs leap.exe and changes to the directory it chose.
# Add to your profile ($PROFILE):
#   Invoke-Expression (& leap.exe --init powershell | Out-String)
function leap {
    # The options (-h, -V, /? and every --word but "--" itself) print text
    # that is not a directory to change to: help, version, --init, --list,
    # --update. Compared case-sensitively: -v is a search text.
    if ($args.Count -gt 0 -and ($args[0] -cin @('-h', '-V', '/?') -or $args[0] -clike '--?*')) {
        & leap.exe @args
        return
    }
    # The path comes as UTF-8 whatever the console's code page is.
    $leapEncoding = [Console]::OutputEncoding
    [Console]::OutputEncoding = [System.Text.UTF8Encoding]::new($false)
    try {
        $leapDir = & leap.exe @args
    } finally {
        [Console]::OutputEncoding = $leapEncoding
    }
    if ($LASTEXITCODE -eq 0 -and $leapDir) {
        Set-Location -LiteralPath ($leapDir | Select-Object -Last 1)
    }
}
