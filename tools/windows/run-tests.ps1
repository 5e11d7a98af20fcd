<#
.SYNOPSIS
Runs the Windows test programs of a Tandrel build on Windows itself.

.DESCRIPTION
Reads the build's windows-tests.json (written by CMake beside the programs)
and runs each listed program with its arguments, its environment and its
timeout, from a working folder of its own. A program that needs what only the
Wine runner on Linux sets up is skipped, with the reason: input through an X
server, another system locale, another system DPI, or a multi-monitor layout.
On a failure (an exit code other than 0, or the timeout) the screen is saved
as a PNG. A summary follows; the exit code is 1 when a program failed or none
ran, else 0.

.EXAMPLE
pwsh tools/windows/run-tests.ps1 -Manifest build/windows/bin/windows-tests.json
#>
param(
    [Parameter(Mandatory = $true)] [string] $Manifest,
    [string] $Output = 'windows-test-results',
    # Only the tests whose names match this regular expression.
    [string] $Match = '.'
)
Set-StrictMode -Version 3
$ErrorActionPreference = 'Stop'
Add-Type -AssemblyName System.Drawing
Add-Type -AssemblyName System.Windows.Forms

function Get-SkipReason($test) {
    if ($test.x_input) { return 'input through an X server (the Wine runner only)' }
    if ($test.locale) { return 'another system locale (a sign-in with it)' }
    if ($test.dpi) { return 'another system DPI (a sign-in with it)' }
    if ($test.rig) { return "monitors laid out as $($test.rig)" }
    return $null
}

# The whole virtual screen as a PNG; a failure to take it is said, not thrown.
function Save-Screen([string] $path) {
    try {
        $bounds = [System.Windows.Forms.SystemInformation]::VirtualScreen
        $bitmap = New-Object System.Drawing.Bitmap $bounds.Width, $bounds.Height
        try {
            $graphics = [System.Drawing.Graphics]::FromImage($bitmap)
            try {
                $graphics.CopyFromScreen($bounds.Location, [System.Drawing.Point]::Empty, $bounds.Size)
            } finally {
                $graphics.Dispose()
            }
            $bitmap.Save($path, [System.Drawing.Imaging.ImageFormat]::Png)
        } finally {
            $bitmap.Dispose()
        }
        Write-Host "  screenshot: $path"
    } catch {
        Write-Host "  screenshot: none ($($_.Exception.Message))"
    }
}

# What a test left running from the build's folders (Tandrel.exe, fixtures).
function Stop-Leftovers([string] $root) {
    Get-Process | Where-Object { $_.Path -and $_.Path.StartsWith($root, 'OrdinalIgnoreCase') } |
        ForEach-Object {
            Write-Host "  still running, ended: $($_.Path) ($($_.Id))"
            Stop-Process -Id $_.Id -Force -ErrorAction SilentlyContinue
        }
}

# Runs one test; returns 'passed' or 'failed'.
function Invoke-Test($test, [string] $binDir, [string] $outDir) {
    $exe = [System.IO.Path]::GetFullPath((Join-Path $binDir $test.program))
    if (-not (Test-Path -LiteralPath $exe)) {
        Write-Host "  FAILED: $exe is missing"
        return 'failed'
    }
    $work = Join-Path $outDir "work\$($test.name)"
    New-Item -ItemType Directory -Force -Path $work | Out-Null
    $log = Join-Path $outDir "$($test.name).out.txt"
    $err = Join-Path $outDir "$($test.name).err.txt"

    # The child inherits this process's environment: set the test's, then
    # put back what was there.
    $saved = @{}
    foreach ($var in $test.env.PSObject.Properties) {
        $saved[$var.Name] = [Environment]::GetEnvironmentVariable($var.Name)
        [Environment]::SetEnvironmentVariable($var.Name, [string]$var.Value)
    }
    try {
        $start = @{
            FilePath = $exe; WorkingDirectory = $work; NoNewWindow = $true; PassThru = $true
            RedirectStandardOutput = $log; RedirectStandardError = $err
        }
        if (@($test.args).Count -gt 0) { $start.ArgumentList = @($test.args) }
        $process = Start-Process @start
        # Read the handle now, or ExitCode is empty once the process has ended.
        $null = $process.Handle
        $inTime = $process.WaitForExit([int]$test.timeout * 1000)
    } catch {
        Write-Host "  FAILED: $exe did not start ($($_.Exception.Message))"
        return 'failed'
    } finally {
        foreach ($name in $saved.Keys) {
            [Environment]::SetEnvironmentVariable($name, $saved[$name])
        }
    }

    $result = 'passed'
    if (-not $inTime) {
        Write-Host "  FAILED: still running after $($test.timeout) s"
        Save-Screen (Join-Path $outDir "$($test.name).png")
        try {
            $process.Kill($true)
            $process.WaitForExit()
        } catch {
            Write-Host "  could not end it: $($_.Exception.Message)"
        }
        $result = 'failed'
    } elseif ($process.ExitCode -ne 0) {
        Write-Host "  FAILED: exit code $($process.ExitCode)"
        Save-Screen (Join-Path $outDir "$($test.name).png")
        $result = 'failed'
    }
    if ($result -eq 'failed') {
        Get-Content -LiteralPath $log, $err -ErrorAction SilentlyContinue | Write-Host
    }
    return $result
}

$manifestPath = (Resolve-Path -LiteralPath $Manifest).Path
$binDir = Split-Path -Parent $manifestPath
# The build root: the programs' folders (and the clang tree's) lie below it.
$buildRoot = Split-Path -Parent (Split-Path -Parent $binDir)
$tests = @((Get-Content -LiteralPath $manifestPath -Raw | ConvertFrom-Json).tests)
New-Item -ItemType Directory -Force -Path $Output | Out-Null
$outDir = (Resolve-Path -LiteralPath $Output).Path

$passed = @(); $failed = @(); $skipped = @()
foreach ($test in $tests) {
    if ($test.name -notmatch $Match) { continue }
    $reason = Get-SkipReason $test
    if ($reason) {
        Write-Host "SKIP $($test.name): needs $reason"
        $skipped += "$($test.name): needs $reason"
        continue
    }
    Write-Host "RUN  $($test.name) ($($test.program), timeout $($test.timeout) s)"
    $watch = [System.Diagnostics.Stopwatch]::StartNew()
    $result = Invoke-Test $test $binDir $outDir
    Stop-Leftovers $buildRoot
    Write-Host ("  {0} in {1:N1} s" -f $result, $watch.Elapsed.TotalSeconds)
    if ($result -eq 'passed') { $passed += $test.name } else { $failed += $test.name }
}

Write-Host ''
Write-Host "Summary of $manifestPath"
Write-Host "  passed:  $($passed.Count)"
Write-Host "  failed:  $($failed.Count)"
foreach ($name in $failed) { Write-Host "    $name" }
Write-Host "  skipped: $($skipped.Count)"
foreach ($line in $skipped) { Write-Host "    $line" }
if ($failed.Count -gt 0) { exit 1 }
if ($passed.Count -eq 0) {
    Write-Host 'No test ran.'
    exit 1
}
exit 0
