#!/usr/bin/env Rscript
# Times gstat's ordinary kriging on the data that kriging_bench wrote with --export=<folder>:
# every data point per estimate, then the 16 nearest, onto the same grid and variogram. Writes
# gstat_<case>.csv (estimates and variances) and gstat_<case>_seconds.txt into the folder.
#   Rscript bench/terrain/gstat_kriging.R <folder> [all|nmax16|both]
suppressPackageStartupMessages(library(gstat))

args <- commandArgs(trailingOnly = TRUE)
folder <- args[1]
which <- if (length(args) > 1) args[2] else "both"

d <- read.csv(file.path(folder, "data.csv"))
setup <- scan(file.path(folder, "setup.txt"), quiet = TRUE)
nodes <- setup[1]; extent <- setup[2]; sill <- setup[3]; range <- setup[4]
g <- expand.grid(x = extent * (0:(nodes - 1)) / (nodes - 1),
                 y = extent * (0:(nodes - 1)) / (nodes - 1))
model <- vgm(sill, "Sph", range)

# The short case is timed at its best of three, as kriging_bench does for Calvian.
run <- function(name, nmax, runs = 1) {
  seconds <- Inf
  for (i in seq_len(runs))
    seconds <- min(seconds, system.time(
      k <- krige(z ~ 1, locations = ~ x + y, data = d, newdata = g, model = model, nmax = nmax,
                 debug.level = 0))[["elapsed"]])
  write.csv(data.frame(x = sprintf("%.17g", g$x), y = sprintf("%.17g", g$y),
                       pred = sprintf("%.17g", k$var1.pred), var = sprintf("%.17g", k$var1.var)),
            file.path(folder, paste0("gstat_", name, ".csv")), row.names = FALSE, quote = FALSE)
  writeLines(format(seconds, digits = 6), file.path(folder, paste0("gstat_", name, "_seconds.txt")))
  cat(sprintf("gstat %-7s %10.3f s\n", name, seconds))
}

if (which %in% c("nmax16", "both")) run("nmax16", 16, runs = 3)
if (which %in% c("all", "both")) run("all", Inf)
