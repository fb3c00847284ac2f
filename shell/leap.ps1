# leap for PowerShell: runs leap.exe and changes to the directory it chose.
# Add to your profile ($PROFILE):
#   Invoke-Expression (& leap.exe --init powershell | Out-String)
function leap {
    # Help, version and --init print their text: it is not a directory.
    if ($args.Count -gt 0 -and @('--help', '/?', '--version', '--init') -contains $args[0]) {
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
